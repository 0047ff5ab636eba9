/*
 * Checks how images are named, stored beside a note and turned into data URIs. The first tests
 * cover the pure steps: encoding, type lookup, name cleaning and candidate numbering. The later
 * ones run those steps together through save_asset and asset_data_uri on temporary folders,
 * including name clashes, leftovers, killed writes and system errors. Each test that touches the
 * disk has a TempFolder of its own, so none depends on another's files.
 */
#include "orlumi/workspace/assets.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "orlumi/core/files.hpp"
#include "orlumi/testing/kill_loop.hpp"
#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::workspace {

using testing_support::TempFolder;
namespace fs = std::filesystem;

// Lengths 1 to 4 cover each remainder by three: one byte over gives two padding signs, two bytes
// give one. The bytes FB FF BF split into the six-bit values 62, 63, 62, 63, which reach the last
// two signs of the alphabet.
TEST(Assets, Base64WithPadding) {
  struct Case {
    std::string_view bytes, text;
  };
  for (const Case& c : {Case{"", ""}, Case{"a", "YQ=="}, Case{"ab", "YWI="}, Case{"abc", "YWJj"},
                        Case{"abcd", "YWJjZA=="}, Case{std::string_view("\xFB\xFF\xBF", 3), "+/+/"}}) {
    EXPECT_EQ(b64(c.bytes), c.text) << c.text;
  }
}

TEST(Assets, MimeTypesOfImageExtensions) {
  struct Case {
    std::string_view extension, type;
  };
  for (const Case& c : {Case{"png", "image/png"}, Case{"PNG", "image/png"}, Case{"jpg", "image/jpeg"},
                        Case{"JPEG", "image/jpeg"}, Case{"gif", "image/gif"}, Case{"svg", "image/svg+xml"},
                        Case{"bmp", "image/bmp"}, Case{"webp", "image/webp"}, Case{"avif", "image/avif"},
                        Case{"wav", "application/octet-stream"}, Case{"", "application/octet-stream"}}) {
    EXPECT_EQ(mime_for(c.extension), c.type) << c.extension;
  }
  EXPECT_EQ(data_uri("x.PNG", "abc"), "data:image/png;base64,YWJj");
  // The last extension decides, so `a.png.bak` is no image, and a name that is nothing but a
  // leading dot and letters has no extension.
  for (const char* name : {"sep_out.wav", ".png", "README", "a.png.bak"}) {
    EXPECT_EQ(data_uri(name, ""), "data:application/octet-stream;base64,") << name;
  }
}

// What follows the last slash or backslash is kept, each character that is not allowed becomes one
// dash, and dots and dashes are trimmed from both ends. Nothing left gives `asset`. Characters are
// counted, not bytes: the two four-byte emoji in `a..x.png` become two dashes, while accented
// letters, ideographs and numerals stay.
TEST(Assets, SafeNames) {
  struct Case {
    std::string_view requested, stored;
  };
  for (const Case& c : {
           Case{"My Photo (1).PNG", "My-Photo--1-.PNG"},
           Case{"", "asset"},
           Case{"/", "asset"},
           Case{"???", "asset"},
           Case{"..", "asset"},
           Case{"-.-", "asset"},
           Case{"a/b/", "asset"},
           Case{"..png", "png"},
           Case{"C:\\Users\\me\\pic.jpg", "pic.jpg"},
           Case{"../x/pic.jpg", "pic.jpg"},
           Case{"r\xC3\xA9sum\xC3\xA9 2.png", "r\xC3\xA9sum\xC3\xA9-2.png"},
           Case{"\xE6\xBC\xA2\xE5\xAD\x97.png", "\xE6\xBC\xA2\xE5\xAD\x97.png"},
           Case{"a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBDx.png", "a--x.png"},
           Case{"a  b", "a--b"},
           Case{"_x_.", "_x_"},
           Case{"\xE2\x85\xA0\xC2\xBD.txt", "\xE2\x85\xA0\xC2\xBD.txt"},
       }) {
    EXPECT_EQ(safe_name(c.requested), c.stored) << c.requested;
  }
}

// Candidate 0 is the name itself and candidate n puts `-n` before the last extension. Each is
// built from the original stem, so the third try is `img-2.png`, not `img-1-2.png`.
TEST(Assets, CandidatesAreNumberedFromTheOriginalStem) {
  const AssetName img = split_asset_name("img.png");
  EXPECT_EQ(asset_candidate(img, 0), "img.png");
  EXPECT_EQ(asset_candidate(img, 2), "img-2.png");
  const AssetName tar = split_asset_name("photo.tar.gz");
  EXPECT_EQ(tar.stem, "photo.tar");
  EXPECT_EQ(asset_candidate(tar, 1), "photo.tar-1.gz");
  EXPECT_EQ(asset_candidate(split_asset_name("asset"), 1), "asset-1");
}

TEST(Assets, VaultPrefixAndImportNames) {
  EXPECT_EQ(vault_asset_prefix("a.md"), "");
  EXPECT_EQ(vault_asset_prefix("projects/a.md"), "projects/");
  EXPECT_EQ(vault_asset_prefix("p/q/a.md"), "p/q/");
  EXPECT_EQ(import_name("/pics/photo.JPG"), "photo.JPG");
  // The last path ends in a name that is not valid UTF-8, which falls back to `asset` like a path
  // with no usable name.
  for (const char* path : {"/pics/..", "/", "", std::string_view("/x/\xFF.png").data()}) {
    EXPECT_EQ(import_name(path), "asset") << path;
  }
}

TEST(Assets, SavedBesideTheNoteUnderTheFirstFreeName) {
  TempFolder dir;
  const std::string note = dir.write("notes/a.md", "# A\n");
  EXPECT_EQ(*save_asset(note, "My Photo (1).PNG", "1"), "assets/My-Photo--1-.PNG");
  // The cleaned stem already ends in a dash, so adding `-1` to `My-Photo--1-` gives the double
  // dash.
  EXPECT_EQ(*save_asset(note, "My Photo (1).PNG", "2"), "assets/My-Photo--1--1.PNG");
  EXPECT_EQ(dir.read("notes/assets/My-Photo--1-.PNG"), "1");
  EXPECT_EQ(dir.read("notes/assets/My-Photo--1--1.PNG"), "2");

  // Only img-1.png present: img.png itself is free; then img-2.png.
  dir.write("notes/assets/img-1.png", "old");
  EXPECT_EQ(*save_asset(note, "img.png", "a"), "assets/img.png");
  EXPECT_EQ(*save_asset(note, "img.png", "b"), "assets/img-2.png");
  EXPECT_EQ(dir.read("notes/assets/img-1.png"), "old");

  // A folder and a dangling link count as taken; the link is never written through.
  fs::create_directories(dir.at("notes/assets/pic.png"));
  fs::create_symlink(dir.at("outside.png"), dir.at("notes/assets/pic-1.png"));
  EXPECT_EQ(*save_asset(note, "pic.png", "c"), "assets/pic-2.png");
  EXPECT_FALSE(dir.exists("outside.png"));
}

// Once a kill during a large image left its first megabytes under the final
// name, and a random kill an empty img-6.png.
TEST(Assets, AKillWhileSavingLeavesWholeAssetsOnly) {
  TempFolder dir;
  const std::string note = dir.write("notes/a.md", "# A\n");
  // Three megabytes make a save long enough for kills to land inside it. The `i / 4096` term makes
  // neighbouring pages differ, so a missing or misplaced page shows up in the comparison.
  std::string image(3 << 20, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) {
    image[i] = static_cast<char>(i * 7 + i / 4096);
  }
  int torn = 0;
  int whole = 0;
  testing_support::kill_at_random_moments(
      25, std::chrono::milliseconds(40),
      [&] {
        return testing_support::fork_child([&] {
          // The child saves until it is killed, each time under the next free number.
          for (;;) {
            (void)save_asset(note, "img.png", image);
          }
        });
      },
      [&] {
        std::error_code error;
        // A kill can land before the folder exists. The error code then leaves the loop empty
        // instead of throwing.
        for (const auto& entry : fs::directory_iterator(dir.at("notes/assets"), error)) {
          const std::string name = entry.path().filename().string();
          // A hidden name is the staging file of the write that was killed.
          if (!name.starts_with('.')) {
            ++(dir.read("notes/assets/" + name) == image ? whole : torn);
          }
        }
        // Removing the folder starts the next round from `img.png` again and keeps one round's
        // files from being counted twice.
        fs::remove_all(dir.at("notes/assets"), error);
      });
  EXPECT_EQ(torn, 0) << "torn assets beside " << whole << " whole ones";
}

TEST(Assets, TheBytesAreStagedUnderAHiddenNameThatNeverWritesThroughALeftover) {
  TempFolder dir;
  const std::string note = dir.write("notes/a.md", "# A\n");
  // A leftover of a killed save, and a link at the staging name: both are
  // removed, and the link's target is never written.
  dir.write("notes/assets/.img.orlumi.tmp", "half an ima");
  EXPECT_EQ(*save_asset(note, "img.png", "whole"), "assets/img.png");
  fs::create_symlink(dir.at("outside.png"), dir.at("notes/assets/.img.orlumi.tmp"));
  EXPECT_EQ(*save_asset(note, "img.png", "again"), "assets/img-1.png");
  EXPECT_EQ(dir.read("notes/assets/img.png"), "whole");
  EXPECT_EQ(dir.read("notes/assets/img-1.png"), "again");
  EXPECT_FALSE(dir.exists("outside.png"));
  EXPECT_FALSE(dir.exists("notes/assets/.img.orlumi.tmp"));
  // The hidden staging name is one no saved asset can have: names never start with ".".
  EXPECT_EQ(*save_asset(note, ".img.orlumi.tmp", "x"), "assets/img.orlumi.tmp");
  // A name that fits is saved even where its staging name would not.
  const std::string longest(251, 'n');
  // 251 letters and `.png` make 255 bytes, the longest file name common Linux file systems take.
  // The staging form adds a leading dot and `.orlumi.tmp` to the stem, 263 bytes, so the save has
  // to manage without that name.
  EXPECT_EQ(*save_asset(note, longest + ".png", "long"), "assets/" + longest + ".png");
  EXPECT_EQ(dir.read("notes/assets/" + longest + ".png"), "long");
}

TEST(Assets, SaveFailures) {
  TempFolder dir;
  // Neither path has a folder above it, so there is nowhere to put `assets`.
  for (const char* note : {"", "/"}) {
    auto saved = save_asset(note, "x.png", "1");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), kNoParentFolder);
  }
  auto too_long = save_asset(dir.at("a.md"), std::string(300, 'n') + ".png", "1");
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error(), "File name too long (os error 36)");
  dir.write("file", "");
  auto under_file = save_asset(dir.at("file/a.md"), "x.png", "1");
  ASSERT_FALSE(under_file);
  // The parent of the note is a regular file here. Only the form of a system error is required,
  // not which one.
  EXPECT_NE(under_file.error().find("(os error "), std::string::npos);
}

TEST(Assets, ABareNotePathUsesTheCurrentFolder) {
  TempFolder dir;
  const auto previous = fs::current_path();
  fs::current_path(dir.path());
  const auto saved = save_asset("a.md", "x.png", "1");
  // The current folder belongs to the whole process, so it is put back before the checks.
  fs::current_path(previous);
  EXPECT_EQ(*saved, "assets/x.png");
  EXPECT_EQ(dir.read("assets/x.png"), "1");
}

TEST(Assets, DataUriOfAFileRelativeToAFolder) {
  TempFolder dir;
  dir.write("notes/assets/empty.png", "");
  dir.write("notes/assets/x.GIF", "abc");
  fs::create_directories(dir.at("other"));
  EXPECT_EQ(*asset_data_uri(dir.at("notes"), "assets/empty.png"), "data:image/png;base64,");
  EXPECT_EQ(*asset_data_uri(dir.at("notes"), "assets/x.GIF"), "data:image/gif;base64,YWJj");
  EXPECT_EQ(*asset_data_uri(dir.at("other"), "../notes/assets/x.GIF"), "data:image/gif;base64,YWJj");
  // An absolute path ignores the base folder, even one that does not exist.
  EXPECT_EQ(*asset_data_uri("/nowhere", dir.at("notes/assets/x.GIF")), "data:image/gif;base64,YWJj");
  EXPECT_EQ(asset_data_uri(dir.path(), "missing.png").error(), "No such file or directory (os error 2)");
}

TEST(Assets, DataUriLimitAndFilesThatAreNotRegular) {
  TempFolder dir;
  const std::string exact = dir.write("exact.png", "");
  // truncate gives the file its exact size without writing the bytes.
  ASSERT_EQ(::truncate(exact.c_str(), static_cast<off_t>(kDataUriLimit)), 0);
  const auto inlined = asset_data_uri(dir.path(), "exact.png");
  ASSERT_TRUE(inlined);
  // Base64 needs four characters per started group of three bytes. The sum rounds down and adds
  // one group, which is right only while the limit is not a multiple of three: 4 bytes give 4 / 3
  // * 4 + 4 = 8.
  EXPECT_EQ(inlined->size(), std::string("data:image/png;base64,").size() + kDataUriLimit / 3 * 4 + 4);
  ASSERT_EQ(::truncate(exact.c_str(), static_cast<off_t>(kDataUriLimit + 1)), 0);
  EXPECT_EQ(asset_data_uri(dir.path(), "exact.png").error(), kTooLargeToInline);

  // An image link can never hang the preview or read without end.
  ASSERT_EQ(::mkfifo(dir.at("pipe.png").c_str(), 0600), 0);
  EXPECT_EQ(asset_data_uri(dir.path(), "pipe.png").error(), files::kNotRegularFile);
  EXPECT_EQ(asset_data_uri("/dev", "zero").error(), files::kNotRegularFile);
  fs::create_symlink("/dev/zero", dir.at("zero.png"));
  EXPECT_EQ(asset_data_uri(dir.path(), "zero.png").error(), files::kNotRegularFile);
}

}  // namespace orlumi::workspace
