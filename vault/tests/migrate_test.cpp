#include "orlumi/vault/migrate.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "orlumi/core/json.hpp"
#include "orlumi/vault/codec.hpp"
#include "orlumi/vault/pernote.hpp"
#include "test_support.hpp"

namespace orlumi::vault::migrate {
namespace {

using testing_support::exists;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

constexpr std::string_view kPassphrase = "legacy passphrase";

// A copy of the legacy workspace written once by an independent
// implementation (fixtures/make_fixtures.py), plus a legacy note inside
// node_modules, which git does not keep.
struct Migrate : testing::Test {
  TempDir dir;
  Migrate() {
    std::filesystem::copy(std::string(ORLUMI_SOURCE_DIR) + "/vault/tests/fixtures/legacy_workspace", dir.path(),
                          std::filesystem::copy_options::recursive);
    write_file(dir.at("node_modules/skipped.md"), read_file(dir.at("notes/a.md")));
  }

  // Every file below the root with its bytes, the vault's own files aside.
  std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      if (entry.is_regular_file()) {
        files[std::filesystem::relative(entry.path(), dir.path()).string()] = read_file(entry.path().string());
      }
    }
    return files;
  }
  std::string error_of(const Expected<Migration, VaultError>& result) {
    return result ? "migrated" : result.error().text();
  }
  crypto::Key legacy_pass_key() {
    auto manifest = json::parse(read_file(legacy_manifest_path(dir.path()))).value();
    auto salt = crypto::b64_decode(manifest["passSalt"].get<std::string>()).value();
    return crypto::derive_kek_pbkdf2(kPassphrase, salt, kLegacyIterations);
  }
  std::string legacy_envelope(const crypto::Key& key, std::string_view text) {
    return std::string(pernote::kLegacyPrefix) + crypto::b64_encode(crypto::seal(key, crypto::bytes_of(text), {}).value());
  }
};

TEST_F(Migrate, MovesEveryLegacyNoteIntoANewVault) {
  EXPECT_TRUE(legacy_present(dir.path()));
  const auto before = snapshot();
  auto migration = migrate_legacy(dir.path(), kPassphrase);
  ASSERT_TRUE(migration) << migration.error().text();
  EXPECT_EQ(migration->migrated, 3U);
  EXPECT_EQ(migration->plaintext_left, 2U);
  EXPECT_FALSE(migration->recovery_code.empty());
  EXPECT_FALSE(legacy_present(dir.path()));

  for (const char* gone : {"notes/a.md", "top.MD", "Deep/er/x.Markdown"}) {
    EXPECT_FALSE(exists(dir.at(gone))) << gone;
  }
  for (const char* kept : {"plain1.md", "Deep/plain2.markdown", "not-utf8.md", "legacy.txt", ".dot.md",
                           ".hidden/skipped.md", "node_modules/skipped.md", ".orlumi/kelvo/vault.json"}) {
    EXPECT_EQ(read_file(dir.at(kept)), before.at(kept)) << kept;
  }

  const auto& vault = migration->vault;
  const auto entries = vault.list().value();
  std::vector<std::string> rels;
  for (const auto& entry : entries) {
    rels.push_back(entry.rel);
  }
  EXPECT_EQ(rels, (std::vector<std::string>{"Deep/er/x.Markdown", "notes/a.md", "top.MD"}));
  EXPECT_EQ(vault.load("notes/a.md").value(), "# Note A\n\nfirst legacy note\n");
  EXPECT_EQ(vault.load("Deep/er/x.Markdown").value(), "---\ntags: [deep]\n---\nthird\n");
  EXPECT_TRUE(Vault::unlock(dir.path(), kPassphrase));
  EXPECT_TRUE(Vault::recover(dir.path(), migration->recovery_code));

  EXPECT_EQ(error_of(migrate_legacy(dir.path(), kPassphrase)), "an encrypted vault already exists here");
}

TEST_F(Migrate, FailuresBeforeTheVaultIsMadeChangeNothing) {
  const auto before = snapshot();
  EXPECT_EQ(error_of(migrate_legacy(dir.path(), "wrong")), "wrong passphrase or recovery code");

  // One legacy note sealed under another key.
  write_file(dir.at("foreign.md"), legacy_envelope(crypto::random_key(), "foreign"));
  auto with_foreign = snapshot();
  EXPECT_EQ(error_of(migrate_legacy(dir.path(), kPassphrase)), "wrong passphrase or recovery code");
  EXPECT_EQ(snapshot(), with_foreign);
  std::filesystem::remove(dir.at("foreign.md"));

  // Two notes that would share one vault path.
  write_file(dir.at("notes\\a.md"), read_file(dir.at("notes/a.md")));
  auto clashing = snapshot();
  EXPECT_EQ(error_of(migrate_legacy(dir.path(), kPassphrase)),
            "corrupt vault data: two legacy notes would be stored as notes/a.md");
  EXPECT_EQ(snapshot(), clashing);
  std::filesystem::remove(dir.at("notes\\a.md"));

  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(Vault::exists(dir.path()));
}

TEST_F(Migrate, LegacyManifestDefects) {
  const std::string manifest = legacy_manifest_path(dir.path());
  const crypto::Key pass_key = legacy_pass_key();
  const auto salt = json::parse(read_file(manifest)).value()["passSalt"].get<std::string>();
  struct Row {
    std::string content;
    const char* text;
  };
  const Row rows[] = {
      {R"({"passSalt": ")" + salt + R"("})", "json error: missing field `wrappedByPass`"},
      {R"({"passSalt": ")" + salt + R"(", "passSalt": "x", "wrappedByPass": "y"})", "json error: duplicate field `passSalt`"},
      {R"({"passSalt": "!!", "wrappedByPass": "y"})", "malformed ciphertext envelope"},
      {R"({"passSalt": ")" + salt + R"(", "wrappedByPass": ")" +
           legacy_envelope(pass_key, std::string(16, 'k')) + R"("})",
       "corrupt vault data: legacy DEK length"},
      {R"({"passSalt": ")" + salt + R"(", "wrappedByPass": "ORLUMI-ENC:v3n:1,1,1:x:y"})",
       "wrong passphrase or recovery code"},
  };
  for (const auto& row : rows) {
    write_file(manifest, row.content);
    EXPECT_EQ(error_of(migrate_legacy(dir.path(), kPassphrase)), row.text) << row.content;
  }
  std::filesystem::remove(manifest);
  EXPECT_FALSE(legacy_present(dir.path()));
  EXPECT_EQ(error_of(migrate_legacy(dir.path(), kPassphrase)), "no encrypted vault at this location");
}

TEST_F(Migrate, AFolderReachedTwiceThroughLinksIsMigratedOnce) {
  std::filesystem::create_directory_symlink(dir.at("notes"), dir.at("again"));
  std::filesystem::create_directory_symlink(dir.path(), dir.at("notes/loop"));
  auto migration = migrate_legacy(dir.path(), kPassphrase);
  ASSERT_TRUE(migration) << migration.error().text();
  EXPECT_EQ(migration->migrated, 3U);
}

TEST_F(Migrate, ANoteReachedUnderTwoNamesLeavesNeitherBehind) {
  // A link to a legacy note and a second hard link to another: each file is
  // stored once, and once it is in the vault no name of it is left, neither
  // the legacy text nor the overwritten bytes.
  std::filesystem::create_symlink(dir.at("notes/a.md"), dir.at("link-to-a.md"));
  std::filesystem::create_hard_link(dir.at("top.MD"), dir.at("notes/second-name.md"));
  auto migration = migrate_legacy(dir.path(), kPassphrase);
  ASSERT_TRUE(migration) << migration.error().text();
  EXPECT_EQ(migration->migrated, 3U);
  for (const char* gone : {"notes/a.md", "link-to-a.md", "top.MD", "notes/second-name.md"}) {
    EXPECT_EQ(std::filesystem::symlink_status(dir.at(gone)).type(), std::filesystem::file_type::not_found) << gone;
  }
  EXPECT_EQ(migration->vault.list().value().size(), 3U);
}

TEST(LegacyOpen, Envelopes) {
  const crypto::Key key = crypto::random_key();
  const auto sealed = crypto::b64_encode(crypto::seal(key, crypto::bytes_of("text"), {}).value());
  auto opened = legacy_open(key, "ORLUMI-ENC:v1:" + sealed + "\r\n");
  ASSERT_TRUE(opened);
  EXPECT_EQ(std::string(opened->begin(), opened->end()), "text");
  EXPECT_TRUE(legacy_open(key, "ORLUMI-ENC:v1: " + sealed.substr(0, 10) + " \n" + sealed.substr(10)));
  EXPECT_EQ(legacy_open(key, "ORLUMI-ENC:v1").error().text(), "wrong passphrase or recovery code");
  EXPECT_EQ(legacy_open(key, "ORLUMI-ENC:v1:AAAA").error().text(), "wrong passphrase or recovery code");
  EXPECT_EQ(legacy_open(key, "ORLUMI-ENC:v1:A-B").error().text(), "malformed ciphertext envelope");
  EXPECT_EQ(legacy_open(crypto::random_key(), "ORLUMI-ENC:v1:" + sealed).error().text(),
            "wrong passphrase or recovery code");
}

}  // namespace
}  // namespace orlumi::vault::migrate
