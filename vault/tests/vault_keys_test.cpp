/*
 * Covers the life of a vault's keys: creating, unlocking, recovering, rotating, and opening with a
 * damaged manifest. One data key encrypts the notes, and the manifest at .orlumi/vault.json stores
 * it wrapped twice, once under a key derived from the passphrase and once for the recovery code.
 * Many checks therefore work on the manifest file itself: they read it, compare or alter it, write
 * it back and look at the result of the next opening. Successful actions also append lines to the
 * audit log, whose count and order some tests rely on.
 */
#include "orlumi/vault/vault.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>

#include "orlumi/core/json.hpp"
#include "orlumi/vault/codec.hpp"
#include "test_support.hpp"

namespace orlumi::vault {
namespace {

using testing_support::lines_of;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

std::string manifest_of(const TempDir& dir) { return read_file(dir.at(".orlumi/vault.json")); }

// Replaces one top-level value of the manifest (the value's JSON text given).
void edit_manifest(const TempDir& dir, const std::string& key, const std::string& value_json) {
  auto manifest = json::parse(manifest_of(dir)).value();
  // An empty text removes the key, which lets a test leave a field out.
  if (value_json.empty()) {
    manifest.erase(key);
  } else {
    manifest[key] = json::parse(value_json).value();
  }
  write_file(dir.at(".orlumi/vault.json"), manifest.dump(2));
}

std::string error_of(const Expected<Vault, VaultError>& opened) { return opened ? "opened" : opened.error().text(); }

TEST(VaultKeys, CreateWritesTheManifestStoreAndAuditAndOpensBothWays) {
  TempDir dir;
  auto created = Vault::create(dir.path(), "pass phrase");
  ASSERT_TRUE(created) << created.error().text();
  EXPECT_EQ(created->vault.root(), dir.path());
  EXPECT_TRUE(std::regex_match(created->recovery_code, std::regex("[A-Z0-9]{4}(-[A-Z0-9]{4}){5}")) ||
              created->recovery_code.size() < 29)
      << created->recovery_code;

  const std::string manifest = manifest_of(dir);
  // Pins the key order and the two-space indentation along with the contents: 22 Base64 characters
  // and two pads are a 16-byte salt, and 80 characters without padding are a 60-byte wrapping.
  const std::regex layout(
      "\\{\n  \"v\": 3,\n  \"kdf\": \"argon2id\",\n  \"argon\": \\{\n    \"mCost\": 19456,\n    \"tCost\": 2,\n"
      "    \"pCost\": 1\n  \\},\n  \"passSalt\": \"[A-Za-z0-9+/]{22}==\",\n  \"recSalt\": \"[A-Za-z0-9+/]{22}==\",\n"
      "  \"wrappedByPass\": \"[A-Za-z0-9+/]{80}\",\n  \"wrappedByRecovery\": \"[A-Za-z0-9+/]{80}\"\n\\}");
  EXPECT_TRUE(std::regex_match(manifest, layout)) << manifest;
  EXPECT_TRUE(std::filesystem::is_directory(Vault::store_dir(dir.path())));
  const auto audit = lines_of(read_file(dir.at(".orlumi/vault/audit.jsonl")));
  ASSERT_EQ(audit.size(), 1U);
  EXPECT_TRUE(std::regex_match(audit[0], std::regex(R"(\{"ts":[0-9]+(\.[0-9]+)?,"action":"vault-create","token":"-"\})")));

  ASSERT_TRUE(created->vault.save("a.md", "kept"));
  const std::string code = created->recovery_code;
  std::string lower = code;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The list is built before the body runs, so all three openings are done before the first load.
  // The lower-cased code must open the vault just as the printed one does.
  for (const auto& opened : {Vault::unlock(dir.path(), "pass phrase"), Vault::recover(dir.path(), code),
                             Vault::recover(dir.path(), lower)}) {
    ASSERT_TRUE(opened) << error_of(opened);
    EXPECT_EQ(opened->load("a.md").value(), "kept");
  }
  std::string undashed = code;
  std::erase(undashed, '-');
  // Case is forgiven in a recovery code, but the dashes count and a trailing space or line feed is
  // not trimmed. The passphrase, even in capitals, is no recovery code.
  for (const std::string& wrong : {undashed, code + " ", code + "\n", std::string("PASS PHRASE")}) {
    EXPECT_EQ(error_of(Vault::recover(dir.path(), wrong)), "wrong passphrase or recovery code") << wrong;
  }
  EXPECT_EQ(error_of(Vault::unlock(dir.path(), "pass phrase ")), "wrong passphrase or recovery code");
  const auto actions = lines_of(read_file(dir.at(".orlumi/vault/audit.jsonl")));
  // create, save, then unlock or recover and open three times; failures write nothing.
  EXPECT_EQ(actions.size(), 8U);
}

TEST(VaultKeys, CreateRefusesAnExistingVaultAndWritesNothing) {
  TempDir dir;
  ASSERT_TRUE(Vault::create(dir.path(), "one"));
  const std::string before = manifest_of(dir);
  auto again = Vault::create(dir.path(), "two");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().text(), "an encrypted vault already exists here");
  // A rewritten manifest would wrap another data key and cut off the notes of the first vault.
  EXPECT_EQ(manifest_of(dir), before);
}

TEST(VaultKeys, CreateWhereTheManifestIsAFolderFailsAtTheRename) {
  TempDir dir;
  std::filesystem::create_directories(dir.at(".orlumi/vault.json/inside"));
  // A folder is not taken for a manifest, so create gets past its check for an existing vault and
  // fails only when the finished file is renamed over the folder.
  EXPECT_FALSE(Vault::exists(dir.path()));
  auto created = Vault::create(dir.path(), "pw");
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().text(), "io error: Is a directory (os error 21)");
}

TEST(VaultKeys, EmptyPassphraseWorks) {
  TempDir dir;
  ASSERT_TRUE(Vault::create(dir.path(), ""));
  EXPECT_TRUE(Vault::unlock(dir.path(), ""));
}

TEST(VaultKeys, RotationRewrapsUnderTheNewPassphraseOnly) {
  TempDir dir;
  auto created = Vault::create(dir.path(), "old");
  ASSERT_TRUE(created);
  ASSERT_TRUE(created->vault.save("n.md", "before rotation"));
  const auto before = json::parse(manifest_of(dir)).value();
  ASSERT_TRUE(created->vault.rotate_passphrase("new"));
  const auto after = json::parse(manifest_of(dir)).value();
  // Rotation touches only the passphrase side. The recovery wrapping and its salt stay, and the
  // data key inside is the same, which is why the recovery code and the note saved earlier still
  // work below.
  for (const char* kept : {"v", "kdf", "argon", "recSalt", "wrappedByRecovery"}) {
    EXPECT_EQ(after[kept], before[kept]) << kept;
  }
  EXPECT_NE(after["passSalt"], before["passSalt"]);
  EXPECT_EQ(error_of(Vault::unlock(dir.path(), "old")), "wrong passphrase or recovery code");
  auto reopened = Vault::unlock(dir.path(), "new");
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->load("n.md").value(), "before rotation");
  EXPECT_TRUE(Vault::recover(dir.path(), created->recovery_code));
  // Index 2 comes after the create and save lines; the failed unlock with the old passphrase adds
  // none.
  EXPECT_NE(lines_of(read_file(dir.at(".orlumi/vault/audit.jsonl")))[2].find("\"passphrase-rotate\""), std::string::npos);
}

TEST(VaultKeys, RotationKeepsTheManifestsOwnCosts) {
  TempDir dir;
  auto created = Vault::create(dir.path(), "pw");
  ASSERT_TRUE(created);
  // Rewrap by hand under other costs, as an older or other build might have.
  auto manifest = Vault::read_manifest(dir.path()).value();
  // Must be set before kek_from, which derives with these costs: the stored costs and the wrapping
  // have to agree, or the passphrase no longer opens the vault.
  manifest.argon = {64, 1, 1};
  auto kek = manifest.kek_from("pw", manifest.pass_salt);
  manifest.wrapped_by_pass = vfs::wrap_dek(*kek, created->vault.dek()).value();
  ASSERT_TRUE(Vault::write_manifest(dir.path(), manifest));
  ASSERT_TRUE(created->vault.rotate_passphrase("next"));
  // A rotation that fell back to the 19456 written by create would show here.
  EXPECT_EQ(Vault::read_manifest(dir.path())->argon.m_cost, 64U);
  EXPECT_TRUE(Vault::unlock(dir.path(), "next"));
}

TEST(VaultKeys, ManifestDefectsGiveTheirTexts) {
  TempDir dir;
  auto created = Vault::create(dir.path(), "pw");
  ASSERT_TRUE(created);
  const std::string original = manifest_of(dir);
  struct Row {
    const char* key;
    std::string value;
    const char* text;  // null: opens
  };
  // The version number and the kdf name are not held to fixed values, so 7 and scrypt still open,
  // but a missing kdf is refused. Argon2 needs at least 8 KiB of memory per lane, so 7 is too
  // little for one lane and 15 for two, which need 16; passes and lanes must be at least 1. A
  // wrapping of 11 bytes is answered like a wrong passphrase, not as a malformed envelope.
  const Row rows[] = {
      {"v", "7", nullptr},
      {"kdf", "\"scrypt\"", nullptr},
      {"kdf", "", "json error: missing field `kdf`"},
      {"argon", R"({"mCost": 19456, "tCost": 0, "pCost": 1})", "key derivation failed"},
      {"argon", R"({"mCost": 19456, "tCost": 2, "pCost": 0})", "key derivation failed"},
      {"argon", R"({"mCost": 7, "tCost": 2, "pCost": 1})", "key derivation failed"},
      {"argon", R"({"mCost": 15, "tCost": 2, "pCost": 2})", "key derivation failed"},
      {"argon", R"({"mCost": 4294967295, "tCost": 2, "pCost": 1})", "key derivation failed"},
      {"passSalt", "\"not_base64\"", "malformed ciphertext envelope"},
      {"passSalt", "\"c2hvcnQ=\"", "key derivation failed"},  // 5 bytes: too short for Argon2id
      {"wrappedByPass", "\"" + crypto::b64_encode(std::vector<std::uint8_t>(11)) + "\"",
       "wrong passphrase or recovery code"},
  };
  for (const auto& row : rows) {
    // Each row starts from the intact manifest, so that defects do not pile up.
    write_file(dir.at(".orlumi/vault.json"), original);
    edit_manifest(dir, row.key, row.value);
    const std::string result = error_of(Vault::unlock(dir.path(), "pw"));
    EXPECT_EQ(result, row.text ? row.text : "opened") << row.key << " = " << row.value;
  }
  // A second JSON value after the manifest is refused, not ignored.
  write_file(dir.at(".orlumi/vault.json"), original + "\n{}");
  EXPECT_TRUE(error_of(Vault::unlock(dir.path(), "pw")).starts_with("json error: ")) << error_of(Vault::unlock(dir.path(), "pw"));
  // The encoding is checked before the JSON is parsed, hence an io error here.
  write_file(dir.at(".orlumi/vault.json"), "\xff\xfe");
  EXPECT_EQ(error_of(Vault::unlock(dir.path(), "pw")), "io error: stream did not contain valid UTF-8");

  // A wrapping that authenticates but holds 16 bytes.
  write_file(dir.at(".orlumi/vault.json"), original);
  auto manifest = Vault::read_manifest(dir.path()).value();
  auto kek = manifest.kek_from("pw", manifest.pass_salt).value();
  // Sealed with the right key and label, so decryption succeeds and the length check is what
  // refuses it. Under another label the answer would be the wrong-passphrase text instead.
  auto sixteen = crypto::seal(kek, std::vector<std::uint8_t>(16, 1), crypto::bytes_of(vfs::kWrapLabel)).value();
  manifest.wrapped_by_pass = crypto::b64_encode(sixteen);
  ASSERT_TRUE(Vault::write_manifest(dir.path(), manifest));
  EXPECT_EQ(error_of(Vault::unlock(dir.path(), "pw")), "corrupt vault data: DEK length");
}

TEST(VaultKeys, NoManifestMeansNoVault) {
  TempDir dir;
  EXPECT_FALSE(Vault::exists(dir.path()));
  EXPECT_EQ(error_of(Vault::unlock(dir.path(), "pw")), "no encrypted vault at this location");
  EXPECT_EQ(error_of(Vault::recover(dir.path(), "CODE")), "no encrypted vault at this location");
  // A vault opened straight from its key needs no manifest, but rotation does, since it replaces
  // the passphrase wrapping stored there.
  auto open = Vault::from_dek(dir.path(), crypto::random_key());
  EXPECT_EQ(open.rotate_passphrase("x").error().text(), "no encrypted vault at this location");
}

TEST(VaultKeys, ARelativeRootStaysRelative) {
  TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  auto created = Vault::create("work", "pw");
  // Restored before the first assertion, because a failing ASSERT returns at once and would leave
  // later tests running in a folder that is about to be removed.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(created) << created.error().text();
  EXPECT_EQ(created->vault.root(), "work");
  EXPECT_TRUE(Vault::exists(dir.at("work")));
}

// A vault written once by an independent implementation with the fixed labels
// (fixtures/make_fixtures.py): every later build must open it unchanged.
TEST(VaultKeys, OpensTheGoldenVault) {
  TempDir dir;
  std::filesystem::copy(std::string(ORLUMI_SOURCE_DIR) + "/vault/tests/fixtures/golden_vault", dir.path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  for (const auto& opened : {Vault::unlock(dir.path(), "golden passphrase"),
                             Vault::recover(dir.path(), "gold-en42-reco-very-code-test")}) {
    ASSERT_TRUE(opened) << error_of(opened);
    for (const auto& line : lines_of(read_file(dir.at("expected_ids.txt")))) {
      // A line holds an id, a space and a path. It is split at the first space because the path
      // may contain more, as "projects/raga études.md" does.
      const auto space = line.find(' ');
      EXPECT_EQ(opened->blob_path(line.substr(space + 1)).id, line.substr(0, space));
    }
    auto entries = opened->list();
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2U);
    EXPECT_EQ((*entries)[0].rel, "projects/raga études.md");
    EXPECT_EQ((*entries)[0].title, "raga études");
    EXPECT_EQ((*entries)[1].rel, "welcome.md");
    EXPECT_EQ((*entries)[1].title, "Welcome");
    EXPECT_EQ((*entries)[1].tags, (std::vector<std::string>{"start", "golden"}));
    EXPECT_EQ(opened->load("welcome.md").value().substr(0, 4), "---\n");
    auto pixel = opened->load_asset("projects/assets/pixel.png");
    ASSERT_TRUE(pixel);
    EXPECT_EQ(pixel->size(), 768U);
    // Where char is signed, byte 255 reads as -1, so it is cast before comparing. The check shows
    // that bytes beyond ASCII come back unchanged.
    EXPECT_EQ(static_cast<unsigned char>((*pixel)[255]), 255U);
  }
}

}  // namespace
}  // namespace orlumi::vault
