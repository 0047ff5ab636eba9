/*
 * Builds the sorted list of a vault's notes. `list_vault` walks the root, has the workers run
 * `describe_note` on each note, then orders the entries by lower-cased relative path. A failed
 * walk fails the listing, but a note that cannot be read still gets an entry.
 */
#include "orlumi/workspace/listing.hpp"

#include <sys/stat.h>

#include <algorithm>

#include "in_order.hpp"
#include "note_reading.hpp"
#include "orlumi/core/file_io.hpp"
#include "orlumi/core/meta.hpp"
#include "orlumi/core/paths.hpp"
#include "orlumi/core/unicode.hpp"
#include "orlumi/workspace/notes.hpp"

namespace orlumi::workspace {

static FileEntry describe_note(const NoteFile& note) {
  FileEntry entry;
  entry.name = unicode::to_valid_utf8(note.name);
  entry.path = unicode::to_valid_utf8(note.path);
  entry.rel = unicode::to_valid_utf8(note.rel);
  const std::string fallback_title(files::name_before_last_dot(entry.name));

  // Reads by the original path, not `entry.path`, whose invalid bytes may have been replaced and
  // which may then name no file.
  auto content = detail::read_note(note.path);
  if (!content) {
    // Reached when the open fails or the file is over the read limit; the time can still come from
    // its path.
    struct stat status {};
    if (::stat(note.path.c_str(), &status) == 0) {
      entry.modified = files::detail::modified_seconds(status);
    }
    entry.title = fallback_title;
    return entry;
  }
  entry.modified = content->modified;
  const std::string head = content->head();
  // Tags, status, pin and task counts keep their defaults for an encrypted note.
  if (is_encrypted_text(head)) {
    entry.encrypted = true;
    entry.title = fallback_title;
    entry.excerpt = std::string(kEncryptedExcerpt);
    return entry;
  }
  NoteSummary summary = summarize(head, fallback_title);
  entry.title = std::move(summary.title);
  entry.excerpt = std::move(summary.excerpt);
  core::meta::NoteMeta meta = core::meta::parse_meta(head);
  entry.tags = std::move(meta.tags);
  entry.status = std::move(meta.status);
  entry.pinned = meta.pinned;
  // Tasks are counted over the whole text, not just the head, so an incomplete or non-UTF-8 note
  // keeps the default counts.
  if (content->utf8) {
    const TaskCounts tasks = count_tasks(content->bytes);
    entry.tasks_done = tasks.done;
    entry.tasks_total = tasks.total;
  }
  return entry;
}

Expected<std::vector<FileEntry>> list_vault(std::string_view root, const Workers& workers) {
  auto notes = walk_notes(root, kListingLimit);
  if (!notes) {
    return unexpected(std::move(notes).error());
  }
  struct Keyed {
    std::string key;
    FileEntry entry;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(notes->size());
  // Notes are read in parallel and kept in the walk's order, which the sort keeps for equal keys.
  detail::produce_in_order<Keyed>(
      notes->size(), workers,
      [&](std::size_t index) {
        FileEntry entry = describe_note((*notes)[index]);
        // The key must be made before the entry is moved from, as it reads `entry.rel`.
        std::string key = unicode::to_lower(entry.rel);
        return Keyed{std::move(key), std::move(entry)};
      },
      [&](std::size_t, Keyed item) {
        keyed.push_back(std::move(item));
        return true;
      });
  // The positions are sorted rather than the entries, which are large to move.
  std::vector<std::size_t> order(keyed.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keyed[a].key < keyed[b].key; });
  std::vector<FileEntry> entries;
  entries.reserve(keyed.size());
  for (const std::size_t index : order) {
    entries.push_back(std::move(keyed[index].entry));
  }
  return entries;
}

}  // namespace orlumi::workspace
