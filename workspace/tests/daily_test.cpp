/*
 * Exercises get_or_create_daily_note against real temporary folders, from the relative path it
 * derives to the file it leaves behind. The date is filtered into a file name, a blank folder
 * falls back to Daily, and the template fills a note only when that note does not exist yet.
 * Failures come back as error values, and a process killed during creation must not leave a
 * partial note.
 */
#include "orlumi/workspace/daily.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "orlumi/testing/kill_loop.hpp"
#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::workspace {

using testing_support::TempFolder;

// Only digits and hyphens of the date survive, so 2026-03-14T09:30 becomes 2026-03-140930. The
// calendar is not checked, and a folder that is not blank keeps its outer spaces.
TEST(DailyNotes, DateAndFolderRules) {
  struct Case {
    std::string date, folder, rel;
  };
  for (const Case& c : {
           Case{"2026-03-14", "", "Daily/2026-03-14.md"},
           Case{"2026/03/14", "   ", "Daily/20260314.md"},
           Case{"2026-03-14T09:30", "Journal", "Journal/2026-03-140930.md"},
           Case{"2026-13-45", "Journal/2026", "Journal/2026/2026-13-45.md"},
           Case{"1-1", " spaced ", " spaced /1-1.md"},
       }) {
    TempFolder dir;
    auto rel = get_or_create_daily_note(dir.path(), c.date, c.folder, "# Today\n");
    ASSERT_TRUE(rel) << rel.error();
    EXPECT_EQ(*rel, c.rel);
    EXPECT_EQ(dir.read(c.rel), "# Today\n") << c.rel;
  }
}

TEST(DailyNotes, ADateWithoutDigitsOrHyphensCreatesNothing) {
  TempFolder dir;
  for (const char* date : {"../x", "today", ""}) {
    auto rel = get_or_create_daily_note(dir.path(), date, "", "t");
    ASSERT_FALSE(rel) << date;
    EXPECT_EQ(rel.error(), kInvalidDate);
  }
  // The date is rejected before the folder is made, so a refused call leaves no empty Daily
  // behind.
  EXPECT_FALSE(dir.exists("Daily"));
}

TEST(DailyNotes, TheTemplateIsWrittenOnce) {
  TempFolder dir;
  ASSERT_TRUE(get_or_create_daily_note(dir.path(), "2026-01-02", "", "template"));
  dir.write("Daily/2026-01-02.md", "changed by the user");
  // The second call finds the note and returns the same path, leaving the user's text alone.
  EXPECT_EQ(*get_or_create_daily_note(dir.path(), "2026-01-02", "", "template"), "Daily/2026-01-02.md");
  EXPECT_EQ(dir.read("Daily/2026-01-02.md"), "changed by the user");
  ASSERT_TRUE(get_or_create_daily_note(dir.path(), "2026-01-03", "", ""));
  EXPECT_EQ(dir.read("Daily/2026-01-03.md"), "");
}

// A half-written template would be taken for the day's note from then on.
TEST(DailyNotes, AKillWhileCreatingLeavesTheWholeTemplateOrNoNote) {
  TempFolder dir;
  // Large, so that writing it takes a good part of each round.
  const std::string template_text(8 << 20, 't');
  const std::string note = dir.at("Daily/2026-01-02.md");
  int torn = 0;
  testing_support::kill_at_random_moments(
      40, std::chrono::milliseconds(20),
      [&] {
        return testing_support::fork_child([&] {
          // The child never exits by itself; the unlink makes each round create the note afresh
          // instead of finding the old one.
          for (;;) {
            ::unlink(note.c_str());
            (void)get_or_create_daily_note(dir.path(), "2026-01-02", "", template_text);
          }
        });
      },
      [&] {
        // A missing note is a valid outcome, since the kill may land before the note appears.
        if (dir.exists("Daily/2026-01-02.md") && dir.read("Daily/2026-01-02.md") != template_text) {
          ++torn;
        }
      });
  EXPECT_EQ(torn, 0) << "kills that left a torn daily note";
}

TEST(DailyNotes, AFolderThatCannotBeCreatedFails) {
  TempFolder dir;
  // A plain file occupies the folder's name, so creating the directory must fail.
  dir.write("Daily", "a file");
  auto rel = get_or_create_daily_note(dir.path(), "2026-01-02", "", "t");
  ASSERT_FALSE(rel);
  EXPECT_NE(rel.error().find("(os error "), std::string::npos);
}

}  // namespace orlumi::workspace
