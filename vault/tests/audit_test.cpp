/*
 * Checks the text form of the audit log, how entries are added to its file, and the atomic write
 * used for vault files. The formatting tests compare strings directly; the others work in a
 * temporary folder and read back what is left there, including the temporary sibling.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "orlumi/vault/vault.hpp"
#include "test_support.hpp"

namespace orlumi::vault {
namespace {

using testing_support::exists;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

TEST(Audit, JsonStringEscapes) {
  // The literal is split after \x01 because a hex escape takes as many digits as follow: "\x01e"
  // would be the single character 0x1e.
  EXPECT_EQ(vfs::json_str("a\"b\\c\td\x01" "e"), "\"a\\\"b\\\\c\\td\\u0001e\"");
  EXPECT_EQ(vfs::json_str("\n\r\x1b\x7f é"), "\"\\n\\r\\u001b\x7f é\"");
  EXPECT_EQ(vfs::json_str(""), "\"\"");
}

TEST(Audit, TimesInFixedNotation) {
  EXPECT_EQ(vfs::format_ts(1700000000.25), "1700000000.25");
  EXPECT_EQ(vfs::format_ts(1700000000.0), "1700000000");
  EXPECT_EQ(vfs::format_ts(0.0), "0");
  // Large values are written out in full, without an exponent.
  EXPECT_EQ(vfs::format_ts(1e21), "1000000000000000000000");
  EXPECT_EQ(vfs::audit_line(12.5, "save", std::string_view("ab")), "{\"ts\":12.5,\"action\":\"save\",\"token\":\"ab\"}\n");
  // A missing token is written as "-", so the field is present in this line too.
  EXPECT_EQ(vfs::audit_line(3, "vault-lock", std::nullopt), "{\"ts\":3,\"action\":\"vault-lock\",\"token\":\"-\"}\n");
}

TEST(Audit, AppendsKeepingEarlierBytesEvenWhenTheyAreNotUtf8) {
  TempDir dir;
  const std::string log = dir.at(".orlumi/vault/audit.jsonl");
  ASSERT_TRUE(Vault::audit(dir.path(), "first", std::nullopt));
  const std::string first = read_file(log);
  // The bytes 0xff and 0xfe cannot occur in UTF-8, so an append that decoded the old log as text
  // would fail or alter them.
  write_file(log, first + "\xff\xfe broken line\n");
  ASSERT_TRUE(Vault::audit(dir.path(), "second", std::string_view("t")));
  const std::string content = read_file(log);
  EXPECT_TRUE(content.starts_with(first + "\xff\xfe broken line\n")) << content;
  EXPECT_TRUE(content.ends_with(",\"action\":\"second\",\"token\":\"t\"}\n")) << content;
  // The sibling is gone once it has been renamed over the log.
  EXPECT_FALSE(exists(dir.at(".orlumi/vault/audit.orlumi-tmp")));
}

TEST(Audit, AnOccupiedStoreFolderFailsTheCallingOperation) {
  TempDir dir;
  // A plain file where the folder belongs keeps the log from being created inside it.
  write_file(dir.at(".orlumi/vault"), "a plain file");
  auto audited = Vault::audit(dir.path(), "x", std::nullopt);
  ASSERT_FALSE(audited);
  EXPECT_TRUE(audited.error().text().starts_with("io error: ")) << audited.error().text();
  EXPECT_EQ(read_file(dir.at(".orlumi/vault")), "a plain file");
  // from_dek reads no manifest, so a vault object can be made here without one on disk.
  auto vault = Vault::from_dek(dir.path(), crypto::random_key());
  EXPECT_TRUE(vault.delete_note("a.md").error().text().starts_with("io error: "));
}

TEST(AtomicWrite, GoesThroughTheOrlumiTmpSibling) {
  TempDir dir;
  // A rename over a non-empty folder fails and leaves the sibling to be seen.
  std::filesystem::create_directories(dir.at("audit.jsonl/x"));
  // A name without an extension is the second case: README gains the temporary extension, whereas
  // audit.jsonl has its own replaced.
  std::filesystem::create_directories(dir.at("README/x"));
  EXPECT_FALSE(vfs::atomic_write(dir.at("audit.jsonl"), "log"));
  EXPECT_FALSE(vfs::atomic_write(dir.at("README"), "text"));
  EXPECT_EQ(read_file(dir.at("audit.orlumi-tmp")), "log");
  EXPECT_EQ(read_file(dir.at("README.orlumi-tmp")), "text");
  // Missing parent folders are created on the way, and a successful write leaves no sibling.
  ASSERT_TRUE(vfs::atomic_write(dir.at("new/folder/file.json"), "x"));
  EXPECT_EQ(read_file(dir.at("new/folder/file.json")), "x");
  EXPECT_FALSE(exists(dir.at("new/folder/file.orlumi-tmp")));
}

}  // namespace
}  // namespace orlumi::vault
