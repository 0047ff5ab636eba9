/*
 * Runs the vault commands against one shared VaultState, whose lock guards an optional open vault
 * and which is given a fake credential store. A command that opens a vault puts it into the state;
 * the others work on the vault found there or answer with an error text. Where no passphrase
 * matters, a test places a vault in the state directly and so skips key derivation.
 */
#include "orlumi/vault/vault_commands.hpp"

#include <gtest/gtest.h>

#include "fake_store.hpp"
#include "test_support.hpp"

namespace orlumi::vault {
namespace {

using testing_support::exists;
using testing_support::TempDir;

struct VaultCommands : testing::Test {
  TempDir dir;
  VaultState state{{}, std::make_shared<testing_support::FakeStore>()};

  template <typename T>
  std::string error_of(const Expected<T, VaultError>& result) {
    return result ? "ok" : result.error().text();
  }
  // Opens a vault without key derivation.
  void open_plain(std::string_view root) { **state.vault.lock() = Vault::from_dek(root, crypto::random_key()); }
};

TEST_F(VaultCommands, APoisonedStateAnswersByTheRules) {
  state.vault.poison();
  EXPECT_FALSE(vault_status(state));
  vault_lock(state);
  EXPECT_EQ(error_of(vault_list(state)), "vault lock poisoned");
  EXPECT_EQ(error_of(vault_auto_unlock(state, dir.path())), "vault lock poisoned");
  EXPECT_EQ(error_of(save_note_asset(state, "a.md", "x.png", "x")), "vault lock poisoned");
  // The opening command's work stays written; the new vault is released.
  EXPECT_EQ(error_of(vault_create(state, dir.path(), "pw")), "vault lock poisoned");
  EXPECT_TRUE(Vault::exists(dir.path()));
}

TEST_F(VaultCommands, AnOpeningReplacesTheVaultOfAnotherRoot) {
  TempDir other;
  open_plain(other.path());
  ASSERT_EQ(error_of(vault_create(state, dir.path(), "pw")), "ok");
  EXPECT_EQ((*state.vault.lock())->value().root(), dir.path());
}

TEST_F(VaultCommands, AssetDataUriLimit) {
  open_plain(dir.path());
  auto held = state.vault.lock();
  ASSERT_TRUE((**held)->save_asset("exact.bin", std::string(26'214'400, 'x')));
  ASSERT_TRUE((**held)->save_asset("over.bin", std::string(26'214'401, 'x')));
  // Releases the lock, because the commands below reach the vault through the same state.
  held.reset();
  auto exact = vault_asset_data_uri(state, "exact.bin");
  ASSERT_TRUE(exact);
  // 26,214,400 bytes are 8,738,133 groups of three and one byte over, so the padded last group
  // adds 4: 34,952,532 + 4 = 34,952,536 characters after the prefix.
  EXPECT_EQ(exact->size(), std::string("data:application/octet-stream;base64,").size() + 26'214'400U / 3 * 4 + 4U);
  EXPECT_EQ(error_of(vault_asset_data_uri(state, "over.bin")), "asset too large to inline");
}

TEST_F(VaultCommands, NoteAssetsGoBesideTheNoteUnderFreeNames) {
  EXPECT_EQ(error_of(save_note_asset(state, "a.md", "img.png", "x")), "vault is locked");
  open_plain(dir.path());
  EXPECT_EQ(save_note_asset(state, "a.md", "img.png", "1").value(), "assets/img.png");
  // The name is taken in this folder, so a number goes before the extension.
  EXPECT_EQ(save_note_asset(state, "a.md", "img.png", "2").value(), "assets/img-1.png");
  // The Windows path is cut to its last component, and projects/assets has its own names, so
  // img.png is free again.
  EXPECT_EQ(save_note_asset(state, "projects/a.md", "C:\\Users\\me\\img.png", "3").value(), "assets/img.png");
  // The space and both brackets each become a hyphen; the link stays relative to the note, while
  // the asset lands under deep/win/assets.
  EXPECT_EQ(save_note_asset(state, "deep\\win/a.md", "My Photo (1).PNG", "4").value(), "assets/My-Photo--1-.PNG");
  auto held = state.vault.lock();
  const Vault& vault = ***held;
  EXPECT_EQ(vault.load_asset("assets/img.png").value(), "1");
  EXPECT_EQ(vault.load_asset("assets/img-1.png").value(), "2");
  EXPECT_EQ(vault.load_asset("projects/assets/img.png").value(), "3");
  EXPECT_EQ(vault.load_asset("deep/win/assets/My-Photo--1-.PNG").value(), "4");
}

}  // namespace
}  // namespace orlumi::vault
