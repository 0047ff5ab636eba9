/*
 * Checks what walk_notes reports for a folder tree: which entries count as notes, how path, rel
 * and name are formed, how links are followed, when the limit takes effect and which error text a
 * failed walk gives. Each test builds its own tree in a TempFolder, walks it and compares the
 * result. Folder order is left open, so larger results are compared as sets of rel values or by a
 * shared prefix.
 */
#include "orlumi/workspace/walk.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "orlumi/testing/kill_loop.hpp"
#include "orlumi/testing/temp_folder.hpp"
#include "orlumi/testing/unprivileged.hpp"

namespace orlumi::workspace {

using testing_support::TempFolder;
namespace fs = std::filesystem;

// The set drops duplicates as well as order, so a test that must notice a note listed twice has to
// check the vector's size too.
static std::set<std::string> rels_of(const std::vector<NoteFile>& notes) {
  std::set<std::string> rels;
  for (const NoteFile& note : notes) {
    rels.insert(note.rel);
  }
  return rels;
}

TEST(Walk, NotesAndSkippedEntries) {
  TempFolder dir;
  // Extensions match in any case but skipped folder names do not: Dist/d.md is kept while
  // dist/h.md is dropped. A folder named dir.md is entered, not listed as a note.
  for (const char* rel : {"a.MD", "sub/b.markdown", "sub/deeper/c.Md", "Dist/d.md", "dir.md/e.md", "x.txt", "noext",
                          ".hidden.md", ".git/f.md", "node_modules/g.md", "dist/h.md", "target/i.md",
                          "_to_delete/j.md", "sub/.cache/k.md", "README.md.bak", "weird.mdx"}) {
    dir.write(rel, "# x\n");
  }
  auto notes = walk_notes(dir.path(), kListingLimit);
  ASSERT_TRUE(notes) << notes.error();
  EXPECT_EQ(rels_of(*notes), (std::set<std::string>{"a.MD", "sub/b.markdown", "sub/deeper/c.Md", "Dist/d.md",
                                                     "dir.md/e.md"}));
  for (const NoteFile& note : *notes) {
    EXPECT_EQ(note.path, dir.path() + "/" + note.rel);
    EXPECT_EQ(note.name, fs::path(note.rel).filename().string());
  }
}

TEST(Walk, PathsJoinTheRootAsGiven) {
  TempFolder dir;
  dir.write("n/a.md", "");
  // The trailing slash must not be doubled in path or leak into rel.
  auto notes = walk_notes(dir.path() + "/", kListingLimit);
  ASSERT_TRUE(notes);
  ASSERT_EQ(notes->size(), 1U);
  EXPECT_EQ((*notes)[0].path, dir.path() + "/n/a.md");
  EXPECT_EQ((*notes)[0].rel, "n/a.md");
}

TEST(Walk, LinksAreFollowedButALoopIsEnteredOnce) {
  TempFolder dir;
  dir.write("outside/linked.md", "");
  dir.write("root/own.md", "");
  dir.write("root/sub/inner.md", "");
  fs::create_directory_symlink(dir.at("outside"), dir.at("root/shortcut"));
  // This link leads back to the root being walked; following it again would add entries such as
  // sub/back-to-root/own.md.
  fs::create_directory_symlink(dir.at("root"), dir.at("root/sub/back-to-root"));
  fs::create_symlink(dir.at("outside/linked.md"), dir.at("root/alias.md"));
  // The target is never created, yet the link is still expected among the notes.
  fs::create_symlink(dir.at("gone.md"), dir.at("root/dangling.md"));
  auto notes = walk_notes(dir.at("root"), kListingLimit);
  ASSERT_TRUE(notes) << notes.error();
  EXPECT_EQ(rels_of(*notes), (std::set<std::string>{"own.md", "sub/inner.md", "shortcut/linked.md", "alias.md",
                                                     "dangling.md"}));
  EXPECT_EQ(notes->size(), 5U);
}

TEST(Walk, TheLimitIsCheckedOnlyOnEnteringAFolder) {
  TempFolder dir;
  for (const char* rel : {"A/1.md", "A/2.md", "A/3.md", "B/1.md", "B/2.md", "B/3.md"}) {
    dir.write(rel, "");
  }
  // Whichever folder comes first is read whole, past the limit; the other is never entered.
  auto notes = walk_notes(dir.path(), 2);
  ASSERT_TRUE(notes);
  ASSERT_EQ(notes->size(), 3U);
  // The first two characters name the folder, so "A/2.md" gives "A/".
  const std::string first_folder = notes->front().rel.substr(0, 2);
  for (const NoteFile& note : *notes) {
    EXPECT_EQ(note.rel.substr(0, 2), first_folder);
  }
}

TEST(Walk, AMissingFolderOrAFileFailsTheWalk) {
  TempFolder dir;
  EXPECT_EQ(walk_notes(dir.at("missing"), kListingLimit).error(), "No such file or directory (os error 2)");
  EXPECT_EQ(walk_notes(dir.write("file.md", ""), kListingLimit).error(), "Not a directory (os error 20)");
}

// Permissions do not bind root: the walk runs in a child as the unprivileged
// user, over a folder handed over to it.
TEST(Walk, AFolderThatCannotBeReadFailsTheWalk) {
  std::string why_not;
  const auto user = testing_support::unprivileged_user(why_not);
  if (!user) {
    GTEST_SKIP() << why_not;
  }
  TempFolder dir;
  dir.write("locked/a.md", "");
  ASSERT_TRUE(testing_support::hand_over(dir.path(), *user));
  // Mode 0 shuts out even the folder's owner, so handing the tree over does not make it readable.
  ASSERT_EQ(::chmod(dir.at("locked").c_str(), 0), 0);
  // The outcome comes back as text for the parent to compare; "walked" or "no switch of user"
  // fails the check below.
  const std::string error = testing_support::text_from_child([&]() -> std::string {
    if (!testing_support::switch_to(*user)) {
      return "no switch of user";
    }
    auto walked = walk_notes(dir.path(), kListingLimit);
    return walked ? "walked" : walked.error();
  });
  EXPECT_EQ(error, "Permission denied (os error 13)");
}

}  // namespace orlumi::workspace
