/*
 * Walks a vault's key through a credential store: remember_device writes it, unlock_with_device
 * reads it back to open the vault without a passphrase, and forget_device removes it. Each test
 * starts with a new folder, a vault made there under "pw" and an empty FakeStore, whose items,
 * failure text and read counter the tests set or check directly.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_store.hpp"
#include "orlumi/vault/codec.hpp"
#include "orlumi/vault/vault.hpp"
#include "test_support.hpp"

namespace orlumi::vault {
namespace {

using testing_support::FakeStore;
using testing_support::lines_of;
using testing_support::read_file;
using testing_support::TempDir;

struct DeviceKey : testing::Test {
  // Must stay above vault: members are initialized in declaration order, and vault's initializer
  // calls dir.path().
  TempDir dir;
  FakeStore store;
  Vault vault = Vault::create(dir.path(), "pw").value().vault;

  std::string last_audit() { return lines_of(read_file(dir.at(".orlumi/vault/audit.jsonl"))).back(); }
  // Three outcomes become one string: an error gives its text, success without a vault gives
  // "none", success with one gives "opened".
  std::string unlock_error(std::string_view root) {
    auto opened = Vault::unlock_with_device(root, store);
    return opened ? (*opened ? "opened" : "none") : opened.error().text();
  }
};

TEST_F(DeviceKey, RememberedKeyOpensTheSameRootStringOnly) {
  ASSERT_TRUE(vault.save("a.md", "text"));
  ASSERT_TRUE(vault.remember_device(store));
  EXPECT_NE(last_audit().find("\"device-remember\""), std::string::npos);
  ASSERT_EQ(store.items.size(), 1U);
  const auto& [entry, secret] = *store.items.begin();
  EXPECT_EQ(entry.first, "orlumi-vault");
  EXPECT_EQ(entry.second, dir.path());
  // A 32-byte key in padded base64: 11 groups of 4 characters make 44.
  EXPECT_EQ(secret.size(), 44U);

  auto opened = Vault::unlock_with_device(dir.path(), store);
  ASSERT_TRUE(opened && *opened);
  EXPECT_EQ((*opened)->load("a.md").value(), "text");
  // The load above comes after the unlock, so the unlock's record is looked for one before the
  // last.
  EXPECT_NE(lines_of(read_file(dir.at(".orlumi/vault/audit.jsonl"))).end()[-2].find("\"vault-unlock-device\""),
            std::string::npos);
  // The account is the root string itself, so a trailing slash names another entry although the
  // folder is the same.
  EXPECT_EQ(unlock_error(dir.path() + "/"), "none");

  ASSERT_TRUE(vault.remember_device(store));
  EXPECT_EQ(store.items.size(), 1U);
}

TEST_F(DeviceKey, ForgettingTwiceSucceedsAndLeavesNothing) {
  ASSERT_TRUE(vault.remember_device(store));
  ASSERT_TRUE(Vault::forget_device(dir.path(), store));
  // The store now answers Removal::not_found, which must count as success.
  ASSERT_TRUE(Vault::forget_device(dir.path(), store));
  EXPECT_EQ(unlock_error(dir.path()), "none");
}

TEST_F(DeviceKey, WithoutAManifestNothingIsAsked) {
  ASSERT_TRUE(vault.remember_device(store));
  std::filesystem::remove(dir.at(".orlumi/vault.json"));
  EXPECT_EQ(unlock_error(dir.path()), "none");
  // The key is still in the store; a missing manifest has to end the unlock before the store is
  // read.
  EXPECT_EQ(store.gets, 0);
}

TEST_F(DeviceKey, UnusableSecretsGiveTheirTexts) {
  const std::pair<std::string, std::string> entry{"orlumi-vault", dir.path()};
  // Valid base64 of 16 bytes, so decoding passes and only the length check can refuse it.
  store.items[entry] = crypto::b64_encode(std::vector<std::uint8_t>(16, 1));
  EXPECT_EQ(unlock_error(dir.path()), "corrupt vault data: device DEK length");
  store.items[entry] = "not base64!";
  EXPECT_EQ(unlock_error(dir.path()), "malformed ciphertext envelope");
  // The malformed item stays in place: the store's failure is reported before any content is
  // looked at.
  store.failure = "the keyring is locked";
  EXPECT_EQ(unlock_error(dir.path()), "keychain error: the keyring is locked");
  EXPECT_EQ(vault.remember_device(store).error().text(), "keychain error: the keyring is locked");
  EXPECT_EQ(Vault::forget_device(dir.path(), store).error().text(), "keychain error: the keyring is locked");
}

// A key left remembered after the vault was made anew in the same folder
// must not open it: notes saved under it would be sealed under a key the
// manifest does not hold.
TEST_F(DeviceKey, AStaleKeyIsRefusedOnceTheVaultHasNotes) {
  ASSERT_TRUE(vault.remember_device(store));
  // Takes the manifest away but not the store's entry, which is keyed by path and so also matches
  // the new vault.
  std::filesystem::remove_all(dir.at(".orlumi"));
  auto fresh = Vault::create(dir.path(), "pw2");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(unlock_error(dir.path()), "opened");  // an empty vault: nothing to tell them apart
  ASSERT_TRUE(fresh->vault.save("new.md", "sealed under the new key"));
  EXPECT_EQ(unlock_error(dir.path()), "decryption failed (wrong key or corrupt data)");
  // Same service and root, so this overwrites the stale key.
  ASSERT_TRUE(fresh->vault.remember_device(store));
  EXPECT_EQ(unlock_error(dir.path()), "opened");
}

}  // namespace
}  // namespace orlumi::vault
