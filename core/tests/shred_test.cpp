/*
 * Checks that shredding overwrites a file's bytes in place and then removes it. The expected
 * content is rebuilt from shred_byte, and inode, length and block count show whether the same file
 * was reused and whether it grew. Sparse files are made with holes to prove that the holes stay
 * unwritten, and those tests are skipped where the file system keeps none. The remaining cases
 * cover failure part way, links, folders, pipes and missing files.
 */
#include "orlumi/core/shred.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "orlumi/core/files.hpp"
#include "orlumi/testing/kill_loop.hpp"
#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::files {

using testing_support::TempFolder;
namespace fs = std::filesystem;

// Builds the bytes a pass leaves in a file of this size, counting offsets from the start of the
// file.
static std::string pattern(ShredPass pass, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>(shred_byte(pass, i));
  }
  return bytes;
}

// The same number before and after shows that the file was overwritten, not replaced by a new one
// under the same name.
static ino_t inode_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_ino;
}

TEST(Shred, PatternsStartAsDocumentedAndRepeatEvery256Bytes) {
  // The length is passed explicitly because the first byte is zero, which would otherwise end the
  // string at once.
  EXPECT_EQ(pattern(ShredPass::first, 8), std::string("\x00\xA7\x4E\xF5\x9C\x43\xEA\x91", 8));
  EXPECT_EQ(pattern(ShredPass::second, 8), std::string("\x01\xA8\x4F\xF6\x9D\x44\xEB\x92", 8));
  // 300 bytes reach past one period, so bytes 256 to 258 have to equal bytes 0 to 2.
  const std::string period = pattern(ShredPass::first, 300);
  EXPECT_EQ(period.substr(256, 3), period.substr(0, 3));
}

TEST(Shred, PassesOverwriteInPlaceAndKeepTheLength) {
  TempFolder dir;
  // An empty file has to succeed with nothing to write; 300 and 200,000 are no multiples of 256,
  // so they end inside a period.
  for (const std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{300}, std::size_t{200'000}}) {
    const std::string path = dir.write("secret.md", std::string(size, 's'));
    const ino_t before = inode_of(path);
    ASSERT_TRUE(overwrite_passes(path)) << size;
    // The second pass covers the first, so its pattern is the one left to see.
    EXPECT_EQ(dir.read("secret.md"), pattern(ShredPass::second, size)) << size;
    EXPECT_EQ(inode_of(path), before);
  }
}

// A stretch of data in a sparse file.
struct Stretch {
  std::uint64_t offset;
  std::size_t size;
};

// A sparse file of `length` bytes holding data only in `stretches`; false
// when the file system here keeps no holes.
static bool make_sparse(const std::string& path, std::uint64_t length, const std::vector<Stretch>& stretches) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  EXPECT_GE(fd, 0);
  for (const Stretch& stretch : stretches) {
    const std::string data(stretch.size, 'd');
    // Writing at an offset leaves the bytes before it unallocated, which is what makes the holes.
    EXPECT_EQ(::pwrite(fd, data.data(), data.size(), static_cast<off_t>(stretch.offset)),
              static_cast<ssize_t>(data.size()));
  }
  EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(length)), 0);
  // Some file systems allocate blocks late, so the data is flushed before the blocks are counted.
  EXPECT_EQ(::fsync(fd), 0);
  struct stat status {};
  EXPECT_EQ(::fstat(fd, &status), 0);
  ::close(fd);
  // st_blocks counts units of 512 bytes. For 256 MiB with two stretches of 4 KiB the data is about
  // 8 KiB, far below the limit of 128 MiB.
  return static_cast<std::uint64_t>(status.st_blocks) * 512 < length / 2;
}

static struct stat status_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status;
}

// Reads one window, since a file of 64 GiB cannot be loaded whole.
static std::string read_at(const std::string& path, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(::pread(fd, bytes.data(), size, static_cast<off_t>(offset)), static_cast<ssize_t>(size));
  ::close(fd);
  return bytes;
}

// Once a sparse note of 100 GiB holding 4 KiB wrote gigabytes into its holes
// for as long as it was let run, and could have filled the disk.
TEST(Shred, ASparseFileIsOverwrittenOnlyWhereItHoldsData) {
  TempFolder dir;
  const std::string path = dir.at("sparse.md");
  // The small file first: filling its holes fails the test before the large
  // one could fill the disk.
  for (const std::uint64_t length : {std::uint64_t{256} << 20, std::uint64_t{64} << 30}) {
    // For the 64 GiB file this is 32 GiB, an offset that does not fit in 32 bits.
    const std::uint64_t middle = length / 2;
    if (!make_sparse(path, length, {{0, 4096}, {middle, 4096}})) {
      GTEST_SKIP() << "the file system here keeps no holes";
    }
    const struct stat before = status_of(path);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(overwrite_passes(path)) << length;
    const auto took = std::chrono::steady_clock::now() - started;
    const struct stat after = status_of(path);
    ASSERT_EQ(after.st_blocks, before.st_blocks) << "holes were written in a file of " << length << " bytes";
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(read_at(path, 0, 4096), pattern(ShredPass::second, 4096));
    std::string at_middle(4096, '\0');
    for (std::size_t i = 0; i < at_middle.size(); ++i) {
      // The pattern follows the offset in the whole file, not the position within the stretch.
      at_middle[i] = static_cast<char>(shred_byte(ShredPass::second, middle + i));
    }
    EXPECT_EQ(read_at(path, middle, 4096), at_middle);
    // A quarter of the length lies in the hole between the two stretches, which reads as zeros
    // while it is untouched.
    EXPECT_EQ(read_at(path, length / 4, 4096), std::string(4096, '\0'));
    EXPECT_LT(took, std::chrono::seconds(10)) << length;
    ASSERT_TRUE(shred_file(path));
    EXPECT_FALSE(dir.exists("sparse.md"));
  }
}

// A write that fails beyond the first megabyte, as on a full disk: the
// process may make files no larger than that.
TEST(Shred, AShredThatFailsPartWaySaysWhyKeepsTheFileAndTakesNoMoreSpace) {
  TempFolder dir;
  const std::string path = dir.at("sparse.md");
  constexpr std::uint64_t kMiB = 1 << 20;
  // The first stretch lies below the limit of 1 MiB and the second at 8 MiB, so overwriting starts
  // well and fails later.
  if (!make_sparse(path, 8 * kMiB + 4096, {{0, 64 * 1024}, {8 * kMiB, 4096}})) {
    GTEST_SKIP() << "the file system here keeps no holes";
  }
  const struct stat before = status_of(path);
  // The size limit holds for a whole process, so a child takes it and sends its result back as
  // text. SIGXFSZ would end the child by default; once ignored, the write fails with error 27
  // instead.
  const std::string text = testing_support::text_from_child([&]() -> std::string {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kMiB, kMiB};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto shredded = shred_file(path);
    return shredded ? "null" : shredded.error();
  });

  EXPECT_EQ(text, "File too large (os error 27)");
  ASSERT_TRUE(dir.exists("sparse.md"));
  const struct stat after = status_of(path);
  EXPECT_EQ(after.st_size, before.st_size);
  // Fewer blocks are accepted, more are not: a failed shred must not use up a full disk further.
  EXPECT_LE(after.st_blocks, before.st_blocks);
}

TEST(Shred, ShredFileOverwritesThenRemoves) {
  TempFolder dir;
  const std::string path = dir.write("secret.md", "abc");
  ASSERT_TRUE(shred_file(path));
  EXPECT_FALSE(dir.exists("secret.md"));
  // The file is gone by now; a second call has to report that and not create it anew.
  auto again = shred_file(path);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(dir.exists("secret.md"));
}

TEST(Shred, ALinkIsRemovedAndItsTargetLeftAlone) {
  TempFolder dir;
  dir.write("target.md", "keep me");
  fs::create_symlink(dir.at("target.md"), dir.at("link.md"));
  // Following the link would destroy the note it points to, so the link itself is what goes.
  ASSERT_TRUE(shred_file(dir.at("link.md")));
  EXPECT_FALSE(dir.exists("link.md"));
  EXPECT_EQ(dir.read("target.md"), "keep me");
}

TEST(Shred, WhatCannotBeOverwrittenIsReportedAndKept) {
  TempFolder dir;
  dir.write("folder/inside.md", "x");
  auto folder = shred_file(dir.at("folder"));
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "Is a directory (os error 21)");
  EXPECT_EQ(dir.read("folder/inside.md"), "x");

  // A plain open of a pipe for writing waits for a reader, and none comes here, so the refusal
  // must not hang.
  ASSERT_EQ(::mkfifo(dir.at("pipe").c_str(), 0600), 0);
  auto pipe = shred_file(dir.at("pipe"));
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.error(), kNotRegularFile);
  EXPECT_TRUE(dir.exists("pipe"));
  EXPECT_FALSE(overwrite_passes(dir.at("missing")));
  EXPECT_FALSE(dir.exists("missing"));
}

}  // namespace orlumi::files
