/*
 * Checks the two ways a note on disk is rewritten: save_document builds the new text from an
 * original and a list of edits, while set_note_meta reads the file and changes its front matter.
 * Each case compares the resulting bytes, and most also look for leftover temporary files. Refused
 * calls must return an error and leave an existing note as it was.
 */
#include "orlumi/workspace/documents.hpp"

#include <gtest/gtest.h>

#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::workspace {

using testing_support::TempFolder;

struct SaveCase {
  const char* name;
  std::string original;
  // Each edit is a start, an end that is not included, and the new text, with byte offsets into
  // the original. In hello world, 6 to 11 covers world.
  std::vector<core::Edit> edits;
  std::string saved;
};

TEST(SaveDocument, EditsAreAppliedToTheOriginal) {
  const SaveCase cases[] = {
      {"no edits still writes the original", "# A\nbody\n", {}, "# A\nbody\n"},
      {"replace the last five bytes", "hello world", {{6, 11, "there"}}, "hello there"},
      {"insertions at one offset keep list order", "ac", {{1, 1, "x"}, {1, 1, "y"}}, "axyc"},
      {"edits apply in order of their start", "0123456789", {{8, 9, "E"}, {1, 2, "B"}}, "0B234567E9"},
      {"delete", "keep drop", {{4, 9, ""}}, "keep"},
  };
  for (const SaveCase& c : cases) {
    TempFolder dir;
    // The disk text differs from the original on purpose: the result must come from the passed
    // text, not from what the file held.
    const std::string note = dir.write("n.md", "what was on disk");
    ASSERT_TRUE(save_document(note, c.original, c.edits)) << c.name;
    EXPECT_EQ(dir.read("n.md"), c.saved) << c.name;
    EXPECT_FALSE(dir.exists("n.md.tmp")) << c.name;
  }
}

TEST(SaveDocument, InvalidEditsWriteNothing) {
  // The text is 10 bytes long, with two-byte characters at 0 and 3. The refused lists hold a start
  // after its end, an end past 10, two ranges that overlap between 2 and 4, and an insertion at 1,
  // inside the first character.
  const std::vector<std::vector<core::Edit>> refused = {
      {{5, 3, ""}}, {{0, 99, ""}}, {{0, 4, "a"}, {2, 6, "b"}}, {{1, 1, "x"}}};
  for (const auto& edits : refused) {
    TempFolder dir;
    const std::string note = dir.write("n.md", "unchanged");
    auto saved = save_document(note, "\xC3\xA9t\xC3\xA9 text", edits);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find("invalid edit"), std::string::npos) << saved.error();
    EXPECT_EQ(dir.read("n.md"), "unchanged");
    EXPECT_FALSE(dir.exists("n.md.tmp"));
  }
}

// Saving does not create parent folders.
TEST(SaveDocument, TheFolderMustExist) {
  TempFolder dir;
  auto saved = save_document(dir.at("missing/n.md"), "x", {});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(dir.exists("missing"));
}

struct MetaCase {
  const char* name;
  std::string before;
  NoteMetaDto meta;
  std::string after;
};

// Values that stay the same keep their lines, while changed ones are removed and written again at
// the end of the block. Clearing the pin therefore drops the favourite line, and an empty status
// writes nothing.
TEST(SetNoteMeta, RewritesTheFrontMatter) {
  const MetaCase cases[] = {
      {"a new block in front", "# A\n", {{"x", "y"}, std::nullopt, false}, "---\ntags: [x, y]\n---\n\n# A\n"},
      {"an emptied block stays", "---\ntags: [x, y]\n---\n\n# A\n", {{}, std::nullopt, false}, "---\n---\n\n# A\n"},
      {"a changed value written last, the pin that stays kept", "---\ntitle: T\nfavourite: yes\n---\nbody",
       {{}, "done", true}, "---\ntitle: T\nfavourite: yes\nstatus: done\n---\nbody"},
      {"every value changed", "---\ntitle: T\nfavourite: yes\n---\nbody",
       {{"t"}, "done", false}, "---\ntitle: T\ntags: [t]\nstatus: done\n---\nbody"},
      {"nothing to write to a note without front matter", "plain", {{}, "", false}, "plain"},
  };
  for (const MetaCase& c : cases) {
    TempFolder dir;
    const std::string note = dir.write("a.md", c.before);
    auto answer = set_note_meta(note, c.meta);
    ASSERT_TRUE(answer) << c.name << ": " << answer.error();
    EXPECT_EQ(dir.read("a.md"), c.after) << c.name;
    EXPECT_EQ(answer->tags, c.meta.tags);
    // The answer echoes the requested status, so an empty string does not turn into nullopt.
    EXPECT_EQ(answer->status, c.meta.status);
    EXPECT_FALSE(dir.exists("a.orlumi.tmp"));
  }
}

TEST(SetNoteMeta, RefusalsWriteNothing) {
  TempFolder dir;
  auto missing = set_note_meta(dir.at("missing.md"), {{"x"}, std::nullopt, false});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(dir.exists("missing.md"));

  // Front matter put before this prefix would stop the note from starting with its envelope, so
  // the call must fail and keep the bytes.
  const std::string envelope = "ORLUMI-ENC:v3n:c2VhbGVk";
  dir.write("locked.md", envelope);
  auto locked = set_note_meta(dir.at("locked.md"), {{"x"}, std::nullopt, true});
  ASSERT_FALSE(locked);
  EXPECT_EQ(locked.error(), kMetaOfEncryptedNote);
  EXPECT_EQ(dir.read("locked.md"), envelope);

  // The byte FF never occurs in valid UTF-8.
  dir.write("bytes.md", "\xFF");
  EXPECT_EQ(set_note_meta(dir.at("bytes.md"), {{"x"}, std::nullopt, false}).error(),
            "stream did not contain valid UTF-8");
  EXPECT_EQ(dir.read("bytes.md"), "\xFF");

  dir.write("a.md", "# A\n");
  // Tags share one line of front matter, so a tag with a line break is refused.
  auto broken = set_note_meta(dir.at("a.md"), {{"two\nlines"}, std::nullopt, false});
  ASSERT_FALSE(broken);
  EXPECT_EQ(dir.read("a.md"), "# A\n");
}

}  // namespace orlumi::workspace
