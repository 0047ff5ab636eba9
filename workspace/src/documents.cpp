/*
 * Rewrites notes on disk, from a text the caller supplies plus edits or from the file's own text
 * with new front matter; the whole new text is built before the file is replaced, so an earlier
 * error leaves it untouched.
 */
#include "orlumi/workspace/documents.hpp"

#include "orlumi/core/files.hpp"
#include "orlumi/core/meta.hpp"
#include "orlumi/workspace/notes.hpp"

namespace orlumi::workspace {

Expected<void> save_document(std::string_view path, std::string_view original, const std::vector<core::Edit>& edits) {
  core::Document document = core::Document::parse(original);
  for (const core::Edit& edit : edits) {
    document.replace_range(edit.start, edit.end, edit.replacement);
  }
  ORLUMI_TRY(text, document.serialize());
  return files::replace_file(path, text, files::kDocumentTemp, files::Parents::must_exist);
}

Expected<NoteMetaDto> set_note_meta(std::string_view path, NoteMetaDto meta) {
  ORLUMI_TRY(text, files::read_text_file(path));
  // The encryption mark counts only at the very start of the text, where front matter would have
  // to go.
  if (is_encrypted_text(text)) {
    return unexpected(std::string(kMetaOfEncryptedNote));
  }
  const auto pinned = meta.pinned ? core::meta::Pinned::yes : core::meta::Pinned::no;
  ORLUMI_TRY(updated, core::meta::upsert_front_matter(text, meta.tags, meta.status, pinned));
  ORLUMI_TRY_VOID(files::replace_file(path, updated, files::kWorkspaceTemp, files::Parents::must_exist));
  return meta;
}

}  // namespace orlumi::workspace
