#pragma once
// Saving a note as the text it was loaded with plus the editor's
// replacements, and setting a note's front-matter metadata.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/document.hpp"
#include "orlumi/core/expected.hpp"

namespace orlumi::workspace {

/// Writes `original` with `edits` applied (in order of their start; edits
/// with equal starts in list order) to `path` through its "md.tmp" sibling,
/// also when there are no edits. The file at `path` is not read: it is
/// replaced. Edits that do not fit `original` are refused and nothing is
/// written; missing folders are not created.
Expected<void> save_document(std::string_view path, std::string_view original, const std::vector<core::Edit>& edits);

/// The metadata `set_note_meta` was asked to write, echoed back.
struct NoteMetaDto {
  std::vector<std::string> tags;
  std::optional<std::string> status;
  bool pinned = false;
};

/// The refusal to add front matter to an encrypted note, which would
/// destroy its envelope.
inline constexpr std::string_view kMetaOfEncryptedNote = "cannot set metadata of an encrypted note";

/// Rewrites the front matter of the plain note at `path` with the tags,
/// status and pinned flag (other front-matter lines are kept) and replaces
/// the note through its "orlumi.tmp" sibling; missing folders are not
/// created. Answers the arguments unchanged.
Expected<NoteMetaDto> set_note_meta(std::string_view path, NoteMetaDto meta);

}  // namespace orlumi::workspace
