#include "orlumi/core/shred.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "orlumi/core/files.hpp"
#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::files {

using testing_support::TempFolder;
namespace fs = std::filesystem;

static std::string pattern(ShredPass pass, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>(shred_byte(pass, i));
  }
  return bytes;
}

static ino_t inode_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_ino;
}

TEST(Shred, PatternsStartAsDocumentedAndRepeatEvery256Bytes) {
  EXPECT_EQ(pattern(ShredPass::first, 8), std::string("\x00\xA7\x4E\xF5\x9C\x43\xEA\x91", 8));
  EXPECT_EQ(pattern(ShredPass::second, 8), std::string("\x01\xA8\x4F\xF6\x9D\x44\xEB\x92", 8));
  const std::string period = pattern(ShredPass::first, 300);
  EXPECT_EQ(period.substr(256, 3), period.substr(0, 3));
}

TEST(Shred, PassesOverwriteInPlaceAndKeepTheLength) {
  TempFolder dir;
  for (const std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{300}, std::size_t{200'000}}) {
    const std::string path = dir.write("secret.md", std::string(size, 's'));
    const ino_t before = inode_of(path);
    ASSERT_TRUE(overwrite_passes(path)) << size;
    EXPECT_EQ(dir.read("secret.md"), pattern(ShredPass::second, size)) << size;
    EXPECT_EQ(inode_of(path), before);
  }
}

TEST(Shred, ShredFileOverwritesThenRemoves) {
  TempFolder dir;
  const std::string path = dir.write("secret.md", "abc");
  ASSERT_TRUE(shred_file(path));
  EXPECT_FALSE(dir.exists("secret.md"));
  auto again = shred_file(path);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(dir.exists("secret.md"));
}

TEST(Shred, ALinkIsRemovedAndItsTargetLeftAlone) {
  TempFolder dir;
  dir.write("target.md", "keep me");
  fs::create_symlink(dir.at("target.md"), dir.at("link.md"));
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

  ASSERT_EQ(::mkfifo(dir.at("pipe").c_str(), 0600), 0);
  auto pipe = shred_file(dir.at("pipe"));
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.error(), kNotRegularFile);
  EXPECT_TRUE(dir.exists("pipe"));
  EXPECT_FALSE(overwrite_passes(dir.at("missing")));
  EXPECT_FALSE(dir.exists("missing"));
}

}  // namespace orlumi::files
