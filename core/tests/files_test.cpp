/*
 * Checks how files are written and read, for the most part in temporary folders on the real file
 * system. Replacing a file puts the bytes into a sibling first and then moves it over the target,
 * so the tests look at what the target holds, which mode bits it keeps and whether a sibling is
 * left behind. Errors are compared as the system's text with its number. Some cases need Linux, as
 * they rely on /proc and on its error numbers.
 */
#include "orlumi/core/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "orlumi/core/file_io.hpp"
#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::files {

using testing_support::tamil_name;
using testing_support::TempFolder;
namespace fs = std::filesystem;

static const std::string kMissing = "No such file or directory (os error 2)";
static const std::string kIsFolder = "Is a directory (os error 21)";

// Follows links, so a path through one gives the target's bits. The mask cuts off the file type:
// 0100600 becomes 0600. If stat fails, the check is recorded and the result is 0.
static mode_t mode_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(Files, OsErrorTextIsTheDescriptionWithItsNumber) {
  EXPECT_EQ(os_error_text(ENOENT), kMissing);
  EXPECT_EQ(os_error_text(EACCES), "Permission denied (os error 13)");
}

TEST(Files, TemporarySiblingReplacesOrAppendsTheExtension) {
  struct Case {
    std::string_view path, extension, sibling;
  };
  // Only the last dot inside the file name starts an extension: a.tar.gz loses .gz alone, .env
  // loses nothing because its dot comes first, and the dot in dir.d belongs to a folder.
  for (const Case& c : {
           Case{"notes/a.md", kWorkspaceTemp, "notes/a.orlumi.tmp"},
           Case{"a.tar.gz", kWorkspaceTemp, "a.tar.orlumi.tmp"},
           Case{"README", kWorkspaceTemp, "README.orlumi.tmp"},
           Case{"/w/.env", kWorkspaceTemp, "/w/.env.orlumi.tmp"},
           Case{"a.", kWorkspaceTemp, "a.orlumi.tmp"},
           Case{"a.markdown", kDocumentTemp, "a.md.tmp"},
           Case{"a.txt", kDocumentTemp, "a.md.tmp"},
           Case{"README", kDocumentTemp, "README.md.tmp"},
           Case{"v/audit.jsonl", "orlumi-tmp", "v/audit.orlumi-tmp"},
           Case{"dir.d/file", kWorkspaceTemp, "dir.d/file.orlumi.tmp"},
       }) {
    EXPECT_EQ(temp_sibling(c.path, c.extension), c.sibling) << c.path;
  }
}

TEST(Files, AtomicWriteCreatesFoldersAndLeavesNoSibling) {
  TempFolder dir;
  ASSERT_TRUE(atomic_write(dir.at("x/y/z.json"), "{}"));
  EXPECT_EQ(dir.read("x/y/z.json"), "{}");
  EXPECT_FALSE(dir.exists("x/y/z.orlumi.tmp"));
  ASSERT_TRUE(atomic_write(dir.at("x/y/z.json"), ""));
  EXPECT_EQ(dir.read("x/y/z.json"), "");
}

TEST(Files, ReplacingKeepsPermissionBitsAndWritesThroughALink) {
  TempFolder dir;
  const std::string note = dir.write("real/private.md", "old");
  // A mode narrower than a new file usually gets, so that a write which forgot to carry it over
  // would show.
  ASSERT_EQ(::chmod(note.c_str(), 0600), 0);
  fs::create_directory_symlink("real", dir.at("linked"));
  fs::create_symlink("real/private.md", dir.at("alias.md"));

  // A rename onto alias.md itself would replace the link by a file, so the write has to reach the
  // link's target; no sibling may remain in either folder.
  ASSERT_TRUE(replace_file(dir.at("alias.md"), "new", kDocumentTemp, Parents::must_exist));
  EXPECT_TRUE(fs::is_symlink(dir.at("alias.md")));
  EXPECT_EQ(dir.read("real/private.md"), "new");
  EXPECT_EQ(mode_of(note), 0600U);
  EXPECT_FALSE(dir.exists("alias.md.tmp"));
  EXPECT_FALSE(dir.exists("real/private.md.tmp"));

  ASSERT_TRUE(atomic_write(dir.at("linked/private.md"), "newer"));
  EXPECT_EQ(dir.read("real/private.md"), "newer");
  EXPECT_EQ(mode_of(note), 0600U);
}

TEST(Files, ALeftoverAtTheSiblingNameIsReplacedNotWrittenThrough) {
  TempFolder dir;
  const std::string other = dir.write("other.txt", "precious");
  dir.write("linked.md", "old");
  fs::create_symlink("other.txt", dir.at("linked.md.tmp"));
  dir.write("shared.md", "old");
  // Opening either leftover for writing would truncate other.txt, whose data it leads to, so the
  // stale name itself has to give way.
  fs::create_hard_link(other, dir.at("shared.md.tmp"));

  for (const char* note : {"linked.md", "shared.md"}) {
    ASSERT_TRUE(replace_file(dir.at(note), "new", kDocumentTemp, Parents::must_exist)) << note;
    EXPECT_FALSE(fs::is_symlink(dir.at(note))) << note;
    EXPECT_EQ(dir.read(note), "new") << note;
    EXPECT_EQ(dir.read("other.txt"), "precious") << note;
  }
}

TEST(Files, KeepingAModeTheFileSystemRefusesIsNoFailure) {
  TempFolder dir;
  const std::string note = dir.write("a.md", "x");
  ASSERT_EQ(::chmod(note.c_str(), 0644), 0);
  const detail::Descriptor file(::open(note.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(detail::keep_mode(file.get(), S_IFREG | 0600));
  EXPECT_EQ(mode_of(note), 0600U);

  // Procfs refuses every change of mode, as shares and phones mounted
  // without modes of their own do.
  const detail::Descriptor refusing(::open("/proc/self/stat", O_RDONLY | O_CLOEXEC));
  ASSERT_GE(refusing.get(), 0);
  // Success although nothing changed: the mode is kept where possible, and a save must not fail
  // for it.
  EXPECT_TRUE(detail::keep_mode(refusing.get(), S_IFREG | 0600));
}

TEST(Files, AFailedStepReportsTheSystemTextAndKeepsTheTarget) {
  TempFolder dir;
  // No folder is created for a save.
  auto save = replace_file(dir.at("missing/a.md"), "x", kDocumentTemp, Parents::must_exist);
  ASSERT_FALSE(save);
  EXPECT_EQ(save.error(), kMissing);
  EXPECT_FALSE(dir.exists("missing"));

  // The rename over a folder fails; the folder stays and the sibling is left behind.
  fs::create_directories(dir.at("note.md/inside"));
  auto over_folder = atomic_write(dir.at("note.md"), "text");
  ASSERT_FALSE(over_folder);
  EXPECT_EQ(over_folder.error(), kIsFolder);
  EXPECT_TRUE(fs::is_directory(dir.at("note.md/inside")));
  EXPECT_EQ(dir.read("note.orlumi.tmp"), "text");

  // A file where a folder should be.
  dir.write("plain", "");
  auto under_file = atomic_write(dir.at("plain/sub/a.json"), "x");
  ASSERT_FALSE(under_file);
  // Only the form is checked here, not which system error is met on the way.
  EXPECT_NE(under_file.error().find("(os error "), std::string::npos);
}

// A name the file system takes, however long, can be replaced: where the
// usual sibling would pass the longest name of the folder (255 bytes here),
// the write goes through a shorter one, and nothing is left beside the note.
TEST(Files, ANoteWhoseNameFitsIsReplacedHoweverLongItsSiblingWouldBe) {
  struct Case {
    std::string name;
    std::string_view extension;
  };
  // Each letter of the name takes three bytes. 82 of them and "-" make a stem of 247: with
  // ".md.tmp" the sibling has 254 bytes and fits, with ".orlumi.tmp" it has 258 and does not. 84
  // letters make 252, so both endings pass the limit.
  for (const Case& c : {
           Case{tamil_name(82, "-.md"), kWorkspaceTemp},  // 250 bytes
           Case{tamil_name(82, "-.md"), kDocumentTemp},
           Case{tamil_name(84, ".md"), kDocumentTemp},  // 255 bytes
           Case{tamil_name(84, ".md"), kWorkspaceTemp},
           Case{std::string(255, 'n'), kWorkspaceTemp},  // no extension at all
       }) {
    TempFolder dir;
    const std::string note = dir.write(c.name, "old");
    ASSERT_EQ(::chmod(note.c_str(), 0640), 0);
    ASSERT_TRUE(replace_file(note, "new", c.extension, Parents::must_exist)) << c.name.size() << " " << c.extension;
    EXPECT_EQ(dir.read(c.name), "new");
    EXPECT_EQ(mode_of(note), 0640U);
    EXPECT_EQ(dir.names(), std::set<std::string>{c.name}) << c.name.size() << " " << c.extension;
  }

  // A shortened sibling is this write's own: a failed write takes it along.
  TempFolder dir;
  const std::string name = tamil_name(84, ".md");
  fs::create_directories(dir.at(name + "/inside"));
  auto over_folder = atomic_write(dir.at(name), "text");
  ASSERT_FALSE(over_folder);
  EXPECT_EQ(over_folder.error(), kIsFolder);
  EXPECT_EQ(dir.names(), std::set<std::string>{name});
  // A name the file system refuses is refused as it always was.
  auto too_long = atomic_write(dir.at(tamil_name(86, ".md")), "text");
  ASSERT_FALSE(too_long);
  // 86 letters and ".md" make 261 bytes, past the 255 allowed, so the target name itself fails.
  EXPECT_EQ(too_long.error(), "File name too long (os error 36)");
  EXPECT_EQ(dir.names(), std::set<std::string>{name});
}

// Two new files staged for one long name at once are staged under two names:
// neither removes the other's bytes.
TEST(Files, NewFilesWithOneLongNameAreStagedApart) {
  TempFolder dir;
  const std::string name = tamil_name(84, ".md");  // 255 bytes
  {
    auto first = StagedFile::beside(dir.at(name), "first");
    // Staged before the first is published, while both need a sibling for the same target; one
    // fixed short name would clash here.
    auto second = StagedFile::beside(dir.at(name), "second");
    ASSERT_TRUE(first && second);
    auto published = first->publish(dir.at(name));
    ASSERT_TRUE(published) << published.error();
    EXPECT_EQ(*published, Created::written);
    auto again = second->publish(dir.at(name));
    ASSERT_TRUE(again) << again.error();
    // Publishing does not replace: the second finds the name taken by the first, whose text stays.
    EXPECT_EQ(*again, Created::name_taken);
    EXPECT_EQ(dir.read(name), "first");
  }
  // Checked after the block, when both staged files are destroyed: the bytes of the second, which
  // were never published, must be gone too.
  EXPECT_EQ(dir.names(), std::set<std::string>{name});
}

TEST(Files, ReadsReturnTheStoredBytesOfRegularFilesOnly) {
  TempFolder dir;
  const std::string stored = "\xEF\xBB\xBF# Title\r\nline\r\n";
  dir.write("bom.md", stored);
  EXPECT_EQ(*read_text_file(dir.at("bom.md")), stored);
  dir.write("bytes.bin", std::string("\x00\xFF", 2));
  EXPECT_EQ(*read_file_bytes(dir.at("bytes.bin")), std::string("\x00\xFF", 2));
  // The byte FF occurs nowhere in UTF-8, so the text read refuses what the byte read returns.
  EXPECT_EQ(read_text_file(dir.at("bytes.bin")).error(), kNotUtf8);
  EXPECT_EQ(*read_file_bytes(dir.write("empty", "")), "");

  EXPECT_EQ(read_file_bytes(dir.at("nothing")).error(), kMissing);
  EXPECT_EQ(read_text_file(dir.path()).error(), kIsFolder);
  // A FIFO never blocks a read, and a device is never read without end.
  ASSERT_EQ(::mkfifo(dir.at("pipe.md").c_str(), 0600), 0);
  // Opening a FIFO for reading normally waits for a writer, and none comes here, so a plain open
  // would hang the test.
  EXPECT_EQ(read_text_file(dir.at("pipe.md")).error(), kNotRegularFile);
  EXPECT_EQ(read_file_bytes("/dev/zero").error(), kNotRegularFile);
}

TEST(Files, ReadHeadReadsAtMostNBytesAndReplacesACutCharacter) {
  TempFolder dir;
  const std::string note = dir.write("a.md", "ab\xC3\xA9z");  // "abéz"
  EXPECT_EQ(read_head(note, 64), "ab\xC3\xA9z");
  // Three bytes end in the middle of é; the lone C3 becomes U+FFFD, so the result has five bytes,
  // more than were read.
  EXPECT_EQ(read_head(note, 3), "ab\xEF\xBF\xBD");
  // No error is given: a missing or special file reads like an empty one.
  EXPECT_EQ(read_head(dir.at("missing.md"), 64), "");
  ASSERT_EQ(::mkfifo(dir.at("pipe.md").c_str(), 0600), 0);
  EXPECT_EQ(read_head(dir.at("pipe.md"), 64), "");
  EXPECT_EQ(read_head("/dev/zero", 64), "");
}

TEST(Files, NewFilesAreCreatedExclusively) {
  TempFolder dir;
  EXPECT_EQ(*create_new_file(dir.at("a.png"), "1"), Created::written);
  EXPECT_EQ(*create_new_file(dir.at("a.png"), "2"), Created::name_taken);
  EXPECT_EQ(dir.read("a.png"), "1");
  // The link's target does not exist, so a check that follows links would see a free name and
  // create elsewhere.png through it.
  fs::create_symlink(dir.at("elsewhere.png"), dir.at("dangling.png"));
  EXPECT_EQ(*create_new_file(dir.at("dangling.png"), "3"), Created::name_taken);
  EXPECT_FALSE(dir.exists("elsewhere.png"));
  // The bytes were staged under a hidden name, which nothing keeps.
  EXPECT_FALSE(dir.exists(".a.orlumi.tmp"));
  EXPECT_FALSE(dir.exists(".dangling.orlumi.tmp"));
}

TEST(Files, WriteInPlaceTruncatesAndCreateFoldersAcceptsAnExistingOne) {
  TempFolder dir;
  // Longer than the new text, so that a write without truncation would leave a tail behind {}.
  dir.write("config.json", "a much longer old content");
  ASSERT_TRUE(write_in_place(dir.at("config.json"), "{}"));
  EXPECT_EQ(dir.read("config.json"), "{}");
  ASSERT_TRUE(create_folders(dir.at("a/b")));
  ASSERT_TRUE(create_folders(dir.at("a/b")));
  EXPECT_TRUE(fs::is_directory(dir.at("a/b")));
}

}  // namespace orlumi::files
