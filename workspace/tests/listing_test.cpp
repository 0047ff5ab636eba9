/*
 * Checks the listing of a folder's notes: what each entry says about its note, how entries are
 * sorted, and how they are written as JSON text. The tests write real files into a temporary
 * folder and list it. Two read depths matter throughout: title, excerpt and tags come from the
 * first 2048 bytes, while tasks are counted over the whole file and only if all of it is UTF-8.
 * The last test compares the JSON writer with the JSON library's own dump of the same entries.
 */
#include "orlumi/workspace/listing.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <map>

#include "orlumi/testing/temp_folder.hpp"
#include "orlumi/workspace/json_records.hpp"

namespace orlumi::workspace {

using testing_support::TempFolder;
namespace fs = std::filesystem;

// Looks entries up by relative path, so that a test need not know their sorted position. A path
// with no entry yields a default FileEntry through operator[], which is why the tests check the
// size first.
static std::map<std::string, FileEntry> by_rel(const std::vector<FileEntry>& entries) {
  std::map<std::string, FileEntry> map;
  for (const FileEntry& entry : entries) {
    map[entry.rel] = entry;
  }
  return map;
}

TEST(Listing, EntriesCarryTitleExcerptMetadataAndTasks) {
  TempFolder dir;
  // The excerpt skips the heading and loses its quote mark and asterisks, so "> Start *here*"
  // becomes "Start here". One of the two boxes is ticked, giving 1 done of 2.
  dir.write("notes/Plan.md",
            "---\ntags: [work, 'q 3']\nstatus: draft\npinned: yes\n---\n# The Plan\n\n> Start *here*\n"
            "- [ ] one\n- [x] two\n");
  dir.write("Envelope.md", "ORLUMI-ENC:v3n:AAAA\n- [x] not a task\n");
  // Tags declared beyond the head are not read; tasks are counted in the whole file.
  dir.write("long.md", "# Long\n" + std::string(2100, 'x') + "\n---\ntags: [late]\n---\n- [x] late task\n");
  dir.write("bytes.md", "# Bytes \xFF\n- [x] t\n");

  auto listed = list_vault(dir.path());
  ASSERT_TRUE(listed) << listed.error();
  auto entries = by_rel(*listed);
  ASSERT_EQ(entries.size(), 4U);

  const FileEntry& plan = entries["notes/Plan.md"];
  EXPECT_EQ(plan.name, "Plan.md");
  EXPECT_EQ(plan.path, dir.path() + "/notes/Plan.md");
  EXPECT_EQ(plan.title, "The Plan");
  EXPECT_EQ(plan.excerpt, "Start here");
  EXPECT_EQ(plan.tags, (std::vector<std::string>{"work", "q 3"}));
  EXPECT_EQ(plan.status, "draft");
  EXPECT_TRUE(plan.pinned);
  EXPECT_FALSE(plan.encrypted);
  EXPECT_EQ(plan.tasks_done, 1U);
  EXPECT_EQ(plan.tasks_total, 2U);
  struct stat status {};
  ASSERT_EQ(::stat(plan.path.c_str(), &status), 0);
  // The time is in seconds, with the nanoseconds as the fraction, so it must be computed the same
  // way here to compare equal as a double.
  EXPECT_DOUBLE_EQ(plan.modified,
                   static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9);

  const FileEntry& envelope = entries["Envelope.md"];
  EXPECT_TRUE(envelope.encrypted);
  EXPECT_EQ(envelope.title, "Envelope");
  EXPECT_EQ(envelope.excerpt, "\xF0\x9F\x94\x92 Encrypted note");
  EXPECT_TRUE(envelope.tags.empty());
  EXPECT_EQ(envelope.tasks_total, 0U);

  const FileEntry& long_note = entries["long.md"];
  EXPECT_TRUE(long_note.tags.empty());
  EXPECT_EQ(long_note.tasks_total, 1U);
  // The line of 2100 characters is longer than what is read of the head, but the excerpt needs
  // only its first 160.
  EXPECT_EQ(long_note.excerpt, std::string(160, 'x'));

  // Not UTF-8 as a whole: still listed, the head read leniently, no task counts.
  const FileEntry& bytes = entries["bytes.md"];
  EXPECT_EQ(bytes.title, "Bytes \xEF\xBF\xBD");
  EXPECT_EQ(bytes.tasks_total, 0U);
}

TEST(Listing, TasksAreCountedOnlyInNotesThatAreUtf8Throughout) {
  struct Case {
    const char* name;
    std::string tail;
    std::uint64_t tasks;
  };
  for (const Case& c : {
           // The tail ends in a genuine U+FFFD, which is valid UTF-8 and must not be mistaken for
           // the sign of a failed decoding.
           Case{"two, three and four byte characters", "\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x94\x92 \xEF\xBF\xBD", 1},
           Case{"an overlong form", "\xC0\x80", 0},
           Case{"a surrogate", "\xED\xA0\x80", 0},
           Case{"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
           Case{"a lone continuation byte", "\x80", 0},
           Case{"a character cut at the end", "\xE6\x97", 0},
       }) {
    TempFolder dir;
    // The 3000 leading characters push the tail beyond the head, so only a check of the whole file
    // can notice it. The task stands before the bad bytes and still must not count.
    dir.write("n.md", std::string(3000, 'a') + "\n- [x] task\n" + c.tail);
    auto listed = list_vault(dir.path());
    ASSERT_TRUE(listed);
    EXPECT_EQ((*listed)[0].tasks_total, c.tasks) << c.name;
  }
}

TEST(Listing, AHeadCutInsideACharacterEndsInAReplacement) {
  TempFolder dir;
  // "# " and 2045 letters fill 2047 bytes, so the 2048-byte head ends after the first byte of the
  // two-byte character. That half becomes one U+FFFD in the title.
  dir.write("n.md", "# " + std::string(2045, 'a') + "\xC3\xA9 more\n");
  auto listed = list_vault(dir.path());
  ASSERT_TRUE(listed);
  EXPECT_EQ((*listed)[0].title, std::string(2045, 'a') + "\xEF\xBF\xBD");
}

TEST(Listing, NotesThatCannotBeReadAreStillListed) {
  TempFolder dir;
  // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero never ends,
  // so a listing that simply read every note would hang here or run out of memory.
  ASSERT_EQ(::mkfifo(dir.at("pipe.md").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.at("zero.md"));
  fs::create_symlink(dir.at("gone.md"), dir.at("dangling.md"));
  auto listed = list_vault(dir.path());
  ASSERT_TRUE(listed) << listed.error();
  auto entries = by_rel(*listed);
  ASSERT_EQ(entries.size(), 3U);
  // With no content to take a heading from, the title falls back to the file name without its
  // extension.
  EXPECT_EQ(entries["pipe.md"].title, "pipe");
  EXPECT_GT(entries["pipe.md"].modified, 0.0);
  EXPECT_EQ(entries["zero.md"].title, "zero");
  EXPECT_EQ(entries["zero.md"].excerpt, "");
  // The link's target does not exist, so there is no time to report and 0 stands in for it; the
  // FIFO above can still be asked for its time.
  EXPECT_EQ(entries["dangling.md"].modified, 0.0);
  EXPECT_EQ(entries["dangling.md"].title, "dangling");
}

TEST(Listing, SortedByLowerCasedRelativePath) {
  TempFolder dir;
  // Lower-casing puts "A.md" before "b.md". "Sub.md" precedes "sub/a.md" because "." (0x2E) sorts
  // below "/" (0x2F), and the accented name comes last because its first byte is above all ASCII.
  for (const char* rel : {"b.md", "A.md", "sub/a.md", "C.md", "\xC3\x84.md", "Sub.md"}) {
    dir.write(rel, "");
  }
  auto listed = list_vault(dir.path());
  ASSERT_TRUE(listed);
  std::vector<std::string> rels;
  for (const FileEntry& entry : *listed) {
    rels.push_back(entry.rel);
  }
  EXPECT_EQ(rels, (std::vector<std::string>{"A.md", "b.md", "C.md", "Sub.md", "sub/a.md", "\xC3\x84.md"}));
}

TEST(Listing, RelativePathsThatDifferOnlyInCaseKeepTheWalkOrder) {
  TempFolder dir;
  dir.write("Note.md", "");
  dir.write("note.md", "");
  // Both paths lower-case to "note.md" and compare equal, so the sort has to be stable to keep
  // them as the walk gave them. The test needs a file system that tells the two names apart.
  auto notes = walk_notes(dir.path(), kListingLimit);
  auto listed = list_vault(dir.path());
  ASSERT_TRUE(notes && listed);
  ASSERT_EQ(listed->size(), 2U);
  EXPECT_EQ((*listed)[0].rel, (*notes)[0].rel);
  EXPECT_EQ((*listed)[1].rel, (*notes)[1].rel);
}

TEST(Listing, AMissingRootFailsWithTheSystemText) {
  TempFolder dir;
  // A root that cannot be opened is an error, not an empty listing.
  EXPECT_EQ(list_vault(dir.at("nope")).error(), "No such file or directory (os error 2)");
}

}  // namespace orlumi::workspace

namespace orlumi::workspace {

// The listing built as a tree of values, note by note, the way the other
// answers are built: the direct writer must give its text byte for byte.
static json::Json as_tree(const std::vector<FileEntry>& entries) {
  using json::Json;
  Json array = Json::array();
  for (const FileEntry& entry : entries) {
    Json object = Json::object();
    object["name"] = entry.name;
    object["path"] = entry.path;
    object["rel"] = entry.rel;
    object["modified"] = entry.modified;
    object["title"] = entry.title;
    object["excerpt"] = entry.excerpt;
    object["tags"] = entry.tags;
    // No status is written as null, while a status that is present but empty stays an empty
    // string; the hand-made entries below hold both.
    object["status"] = entry.status ? Json(*entry.status) : Json(nullptr);
    object["pinned"] = entry.pinned;
    object["encrypted"] = entry.encrypted;
    object["tasksDone"] = entry.tasks_done;
    object["tasksTotal"] = entry.tasks_total;
    array.push_back(std::move(object));
  }
  return array;
}

TEST(Listing, TextIsTheLibrarysDumpOfTheEntriesAsATree) {
  const auto dump = [](const std::vector<FileEntry>& entries) {
    // An indent of -1 gives compact text, false leaves non-ASCII characters unescaped, and the
    // replace handler turns invalid UTF-8 into U+FFFD where the default would throw.
    return as_tree(entries).dump(-1, ' ', false, json::Json::error_handler_t::replace);
  };
  std::vector<FileEntry> entries = {
      FileEntry{},
      {"Plan.md", "/n/notes/Plan.md", "notes/Plan.md", 1734447600.123456789, "The Plan", "Start here",
       {"work", "q 3"}, "draft", true, false, 1, 2},
      // Quotes, backslashes, control characters, characters of two to four
      // bytes, and bytes that are not UTF-8 (the library's replacement).
      {"a\"b\\c.md", "/n/\x01\x1f\t.md", "\u00e9\u65e5\U0001F512.md", 0.5, "Bytes \xFF\xC3", "x\xED\xA0\x80y",
       {"", "\"", "\n", "\u00fcber"}, "", false, true, 0, std::numeric_limits<std::uint64_t>::max()},
      {"n.md", "n.md", "n.md", 1e-7, "", "", {}, std::nullopt, false, false, 0, 0},
      {"m.md", "m.md", "m.md", 1.5e21, std::string(200, 'x'), std::string(640, '\x7f'), {"t"}, "s", true, true, 3, 3},
  };
  EXPECT_EQ(to_json_text(std::vector<FileEntry>{}), "[]");
  // Comparing entries one at a time names the one that differs; the comparison of the whole list
  // afterwards also covers the separators between entries.
  for (const FileEntry& entry : entries) {
    EXPECT_EQ(to_json_text(std::vector{entry}), dump({entry})) << entry.rel;
  }
  EXPECT_EQ(to_json_text(entries), dump(entries));

  TempFolder dir;
  dir.write("notes/Plan.md", "---\ntags: [work, 'q 3']\nstatus: draft\npinned: yes\n---\n# The \"Plan\"\n- [x] t\n");
  dir.write("Envelope.md", "ORLUMI-ENC:v3n:AAAA\n");
  // The file name itself holds a byte that is not UTF-8, so the replacement is also tested on a
  // name and path that come from the file system.
  dir.write("bytes \xFF.md", "# Bytes \xFF\n");
  auto listed = list_vault(dir.path());
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(to_json_text(*listed), dump(*listed));
}

}  // namespace orlumi::workspace
