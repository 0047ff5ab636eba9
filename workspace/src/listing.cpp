#include "orlumi/workspace/listing.hpp"

#include <sys/stat.h>

#include <algorithm>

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

  auto content = detail::read_note(note.path);
  if (!content) {
    struct stat status {};
    if (::stat(note.path.c_str(), &status) == 0) {
      entry.modified = files::detail::modified_seconds(status);
    }
    entry.title = fallback_title;
    return entry;
  }
  entry.modified = content->modified;
  const std::string head = content->head();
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
  if (content->utf8) {
    const TaskCounts tasks = count_tasks(content->bytes);
    entry.tasks_done = tasks.done;
    entry.tasks_total = tasks.total;
  }
  return entry;
}

Expected<std::vector<FileEntry>> list_vault(std::string_view root) {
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
  for (const NoteFile& note : *notes) {
    FileEntry entry = describe_note(note);
    std::string key = unicode::to_lower(entry.rel);
    keyed.push_back({std::move(key), std::move(entry)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  std::vector<FileEntry> entries;
  entries.reserve(keyed.size());
  for (Keyed& item : keyed) {
    entries.push_back(std::move(item.entry));
  }
  return entries;
}

}  // namespace orlumi::workspace
