#pragma once
// The one walk of a workspace folder that the listing, the search and the
// link graph share: which entries count as notes and which are skipped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/expected.hpp"

namespace orlumi::workspace {

/// How many notes a walk gathers before it stops entering folders: for the
/// listing and the search, and for the link graph.
inline constexpr std::size_t kListingLimit = 5000;
inline constexpr std::size_t kGraphLimit = 3000;

/// One note file found by a walk. The strings hold the file system's bytes,
/// which need not be UTF-8.
struct NoteFile {
  /// The root as given, joined with the folders walked and the file name.
  std::string path;
  /// The path below the root, "/"-separated (a backslash becomes "/" too).
  std::string rel;
  /// The file name with its extension.
  std::string name;
};

/// True for a file name whose extension is "md" or "markdown" in any ASCII case.
bool is_note_name(std::string_view name);

/// True for a folder name that walks never enter: dist, target, _to_delete
/// and node_modules (names beginning with "." are skipped as well).
bool is_skipped_folder(std::string_view name);

/// Every note below `root`, in the order the file system lists the folders'
/// entries, each folder walked where it is met. Names beginning with "." are
/// skipped, file or folder; symbolic links are followed, but a link back to
/// a folder being walked is not entered again. The limit is checked only on
/// entering a folder, so a folder that is entered is read to its end and the
/// list can exceed it. A folder that cannot be opened or read fails the walk.
Expected<std::vector<NoteFile>> walk_notes(std::string_view root, std::size_t limit);

}  // namespace orlumi::workspace
