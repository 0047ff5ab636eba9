#include "orlumi/workspace/documents.hpp"

#include "orlumi/core/meta.hpp"
#include "orlumi/core/files.hpp"
#include "orlumi/workspace/notes.hpp"

namespace orlumi::workspace {

Expected<void> save_document(std::string_view path, std::string_view original, const std::vector<core::Edit>& edits) {
  core::Document document = core::Document::parse(original);
  for (const core::Edit& edit : edits) {
    document.replace_range(edit.start, edit.end, edit.replacement);
  }
  auto text = document.serialize();
  if (!text) {
    return unexpected(std::move(text).error());
  }
  return files::replace_file(path, *text, files::kDocumentTemp, files::Parents::must_exist);
}

Expected<NoteMetaDto> set_note_meta(std::string_view path, NoteMetaDto meta) {
  auto text = files::read_text_file(path);
  if (!text) {
    return unexpected(std::move(text).error());
  }
  if (is_encrypted_text(*text)) {
    return unexpected(std::string(kMetaOfEncryptedNote));
  }
  auto updated = core::meta::upsert_front_matter(*text, meta.tags, meta.status,
                                                 meta.pinned ? core::meta::Pinned::yes : core::meta::Pinned::no);
  if (!updated) {
    return unexpected(std::move(updated).error());
  }
  auto written = files::replace_file(path, *updated, files::kWorkspaceTemp, files::Parents::must_exist);
  if (!written) {
    return unexpected(std::move(written).error());
  }
  return meta;
}

}  // namespace orlumi::workspace
