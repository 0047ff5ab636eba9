#pragma once
// The note list of a workspace folder: one entry per note with what the
// folder tree, the note list, the tag pane and the task figures show.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/expected.hpp"
#include "orlumi/workspace/walk.hpp"
#include "orlumi/workspace/workers.hpp"

namespace orlumi::workspace {

/// One listed note.
struct FileEntry {
  std::string name;      ///< the file name (invalid UTF-8 replaced)
  std::string path;      ///< the root as given, joined with the folders and the name
  std::string rel;       ///< the path below the root, "/"-separated
  double modified = 0;   ///< seconds since the Unix epoch; 0 when unknown
  std::string title;     ///< by the title and excerpt rule, from the note's head
  std::string excerpt;   ///< at most 160 characters
  std::vector<std::string> tags;     ///< front matter of the head
  std::optional<std::string> status;  ///< front matter of the head
  bool pinned = false;                ///< front matter of the head
  bool encrypted = false;             ///< the file begins with "ORLUMI-ENC:"
  std::uint64_t tasks_done = 0;       ///< checked task items in the whole file
  std::uint64_t tasks_total = 0;      ///< all task items in the whole file
};

/// Every note below `root` (up to the walk's limit of 5000), sorted by the
/// lower-cased relative path; a folder that cannot be read fails the listing.
/// Each note is opened once: its head (the first 2048 bytes) gives the title,
/// excerpt, encryption mark and metadata, the whole text the task counts. A
/// note that cannot be read is still listed, with what could be learnt of it.
/// The notes are read on the workers as well as on the calling thread; the
/// answer is the same.
Expected<std::vector<FileEntry>> list_vault(std::string_view root, const Workers& workers = {});

}  // namespace orlumi::workspace
