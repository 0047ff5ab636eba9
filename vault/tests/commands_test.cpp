// The note-protection and vault commands black-box, through the real bridge.
#include <gtest/gtest.h>

#include <filesystem>

#include "orlumi/testing/bridge_client.hpp"
#include "orlumi/vault/codec.hpp"
#include "private_keyring.hpp"
#include "test_support.hpp"

namespace orlumi::vault {
namespace {

using json::Json;
using ::orlumi::testing_support::BridgeAnswer;
using ::orlumi::testing_support::BridgeClient;
using ::orlumi::testing_support::shown;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Each case starts its own bridge, so an open vault or an unlocked note never carries over into
// the next case.
struct Commands : testing::Test {
  TempDir dir;
  BridgeClient bridge;

  // Turns an answer into one comparable string: the value as JSON text, or "error: " and the
  // message. A command without a result therefore shows as "null", and a returned string keeps its
  // quotes and escapes.
  std::string call(const std::string& command, const Json& args = Json::object()) {
    return shown(bridge.call(command, args));
  }
};

TEST_F(Commands, ProtectSaveLockUnlockAndRemoveProtection) {
  const std::string note = dir.at("note.md");
  write_file(note, "# Plain\n");
  EXPECT_EQ(call("note_is_protected", {{"path", note}}), "false");
  // Saving works only on a note that is unlocked in this bridge. The refusal comes before any
  // write, so the plain file stays as it was.
  EXPECT_EQ(call("note_save", {{"path", note}, {"content", "x"}}), "error: note is not unlocked");
  EXPECT_EQ(read_file(note), "# Plain\n");

  EXPECT_EQ(call("note_protect", {{"path", note}, {"password", "pw"}}), "null");
  EXPECT_EQ(call("note_is_protected", {{"path", note}}), "true");
  EXPECT_EQ(call("note_protect", {{"path", note}, {"password", "pw"}}), "error: note is already password-protected");
  // Protecting a note leaves it unlocked, so this save needs no password. That it was sealed under
  // "pw" shows further down, when unlocking returns the saved text.
  EXPECT_EQ(call("note_save", {{"path", note}, {"content", "# Saved\n"}}), "null");
  EXPECT_EQ(call("note_lock", {{"path", note}}), "null");
  const std::string locked = read_file(note);
  // Locking drops what the bridge needs to seal the note, and a refused save must leave the sealed
  // file byte for byte as it was.
  EXPECT_EQ(call("note_save", {{"path", note}, {"content", "lost"}}), "error: note is not unlocked");
  EXPECT_EQ(read_file(note), locked);

  EXPECT_EQ(call("note_unlock", {{"path", note}, {"password", "nope"}}), "error: wrong password");
  EXPECT_EQ(call("note_unlock", {{"path", note}, {"password", "pw"}}), "\"# Saved\\n\"");
  EXPECT_EQ(call("note_remove_protection", {{"path", note}, {"password", "pw"}}), "null");
  EXPECT_EQ(read_file(note), "# Saved\n");
  // Removing protection also ends the unlocked state, so a save is refused even though the file is
  // now plain text.
  EXPECT_EQ(call("note_save", {{"path", note}, {"content", "x"}}), "error: note is not unlocked");

  // The file no longer holds an envelope, so the right password does not help: parsing fails
  // before the password matters.
  EXPECT_EQ(call("note_unlock", {{"path", note}, {"password", "pw"}}), "error: malformed ciphertext envelope");
  // Locking is harmless to repeat: a path that was never unlocked, or does not even exist, still
  // gives success.
  EXPECT_EQ(call("note_lock", {{"path", dir.at("never.md")}}), "null");
  EXPECT_EQ(call("note_unlock", {{"path", note}}),
            "error: invalid args `password` for command `note_unlock`: command note_unlock missing required key "
            "password");
}

TEST_F(Commands, EncryptAtRestWritesWhatItIsGiven) {
  EXPECT_EQ(call("encrypt_at_rest", {{"path", dir.at("a.md")}, {"contents", "one"}}), "null");
  // The second call replaces the first contents whole, and they are read back exactly as given.
  EXPECT_EQ(call("encrypt_at_rest", {{"path", dir.at("a.md")}, {"contents", "two"}}), "null");
  EXPECT_EQ(read_file(dir.at("a.md")), "two");
  // Parent folders are not created; the system's own error text comes through.
  EXPECT_EQ(call("encrypt_at_rest", {{"path", dir.at("no/such/a.md")}, {"contents", "x"}}),
            "error: No such file or directory (os error 2)");
}

TEST_F(Commands, EverythingOnTheOpenVaultAnswersLockedBeforeAnOpening) {
  EXPECT_EQ(call("vault_status"), "false");
  // Each call carries the arguments its command needs, so the locked state is the only thing left
  // to refuse it.
  const std::vector<std::pair<std::string, Json>> calls = {
      {"vault_list", Json::object()},
      {"vault_load", {{"rel", "a.md"}}},
      {"vault_save", {{"rel", "a.md"}, {"content", "x"}}},
      {"vault_delete", {{"rel", "a.md"}}},
      {"vault_search", {{"query", "xx"}}},
      {"vault_rotate", {{"newPassphrase", "n"}}},
      {"vault_remember", Json::object()},
      {"vault_asset_data_uri", {{"rel", "assets/x.png"}}},
  };
  for (const auto& [command, args] : calls) {
    EXPECT_EQ(call(command, args), "error: vault is locked") << command;
  }
  // These commands take the folder as an argument and need no open vault, so they give a real
  // answer while everything above is locked.
  EXPECT_EQ(call("vault_exists", {{"root", dir.path()}}), "false");
  EXPECT_EQ(call("vault_legacy_present", {{"root", dir.path()}}), "false");
  EXPECT_EQ(call("vault_unlock", {{"root", dir.path()}, {"passphrase", "x"}}),
            "error: no encrypted vault at this location");
}

TEST_F(Commands, CreateUseLockAndReopen) {
  const BridgeAnswer created = bridge.call("vault_create", {{"root", dir.path()}, {"passphrase", "pass"}});
  ASSERT_TRUE(created.ok) << created.error;
  // Kept for the last step, where it must still open the vault after the passphrase has been
  // changed.
  const std::string code = created.value.get<std::string>();
  EXPECT_EQ(call("vault_status"), "true");
  EXPECT_EQ(call("vault_list"), "[]");
  EXPECT_EQ(call("vault_exists", {{"root", dir.path()}}), "true");
  EXPECT_EQ(call("vault_create", {{"root", dir.path()}, {"passphrase", "other"}}),
            "error: an encrypted vault already exists here");
  // The refused creation must not close or replace the vault that is already open.
  EXPECT_EQ(call("vault_status"), "true");

  EXPECT_EQ(call("vault_save", {{"rel", "notes/a.md"}, {"content", "---\ntags: [t]\n---\n# Alpha\nsome Zebra text\n"}}),
            "null");
  EXPECT_EQ(call("vault_load", {{"rel", "notes/a.md"}}), "\"---\\ntags: [t]\\n---\\n# Alpha\\nsome Zebra text\\n\"");
  const Json list = bridge.call("vault_list").value;
  ASSERT_EQ(list.size(), 1U);
  std::vector<std::string> keys;
  // Collects the keys in the order they arrive, so the comparison pins their order as well as
  // their names.
  for (const auto& [key, value] : list[0].items()) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"rel", "title", "excerpt", "modified", "tags", "status", "pinned"}));
  EXPECT_EQ(list[0]["title"], "Alpha");
  // The note sets no status. The key is still present, with null as its value.
  EXPECT_EQ(list[0]["status"], nullptr);
  EXPECT_EQ(list[0]["tags"], Json::parse(R"(["t"])"));
  EXPECT_EQ(call("vault_search", {{"query", "zebra"}}),
            R"([{"path":"notes/a.md","rel":"notes/a.md","title":"Alpha","line":5,"preview":"some Zebra text","count":1}])");

  EXPECT_EQ(call("vault_unlock", {{"root", dir.path()}, {"passphrase", "wrong"}}),
            "error: wrong passphrase or recovery code");
  // A failed unlock leaves the vault that was open before it in place.
  EXPECT_EQ(call("vault_status"), "true");
  EXPECT_EQ(call("vault_rotate", {{"newPassphrase", "new pass"}}), "null");
  EXPECT_EQ(call("vault_lock"), "null");
  // Locking a vault that is already locked succeeds.
  EXPECT_EQ(call("vault_lock"), "null");
  EXPECT_EQ(call("vault_status"), "false");
  // After the rotation the old passphrase is refused like any wrong one, while the new one opens
  // the same notes.
  EXPECT_EQ(call("vault_unlock", {{"root", dir.path()}, {"passphrase", "pass"}}),
            "error: wrong passphrase or recovery code");
  EXPECT_EQ(call("vault_unlock", {{"root", dir.path()}, {"passphrase", "new pass"}}), "null");
  EXPECT_EQ(call("vault_delete", {{"rel", "notes/a.md"}}), "null");
  EXPECT_EQ(call("vault_load", {{"rel", "notes/a.md"}}), "error: note not found in vault");
  EXPECT_EQ(call("vault_lock"), "null");
  EXPECT_EQ(call("vault_recover", {{"root", dir.path()}, {"code", code}}), "null");
  EXPECT_EQ(call("vault_status"), "true");
}

TEST_F(Commands, AssetsOfVaultNotesGoIntoTheVaultAndComeBackAsDataUris) {
  // The character literals become numbers, so the bridge receives [137, 80, 78, 71].
  const Json png = Json::array({0x89, 'P', 'N', 'G'});
  EXPECT_EQ(call("save_asset", {{"notePath", "vault:projects/a.md"}, {"name", "dot.png"}, {"bytes", png}}),
            "error: vault is locked");
  ASSERT_TRUE(bridge.call("vault_create", {{"root", dir.path()}, {"passphrase", "p"}}).ok);
  // The answer is relative to the note's folder, ready to be linked from the note. Reading it back
  // below takes the path from the vault's root, "projects/assets/dot.png".
  EXPECT_EQ(call("save_asset", {{"notePath", "vault:projects/a.md"}, {"name", "dot.png"}, {"bytes", png}}),
            "\"assets/dot.png\"");
  // A taken name is never overwritten; the new asset gets a numbered one, even for identical
  // bytes.
  EXPECT_EQ(call("save_asset", {{"notePath", "vault:projects/a.md"}, {"name", "dot.png"}, {"bytes", png}}),
            "\"assets/dot-1.png\"");
  write_file(dir.at("README"), "abc");
  EXPECT_EQ(call("import_asset", {{"notePath", "vault:top.md"}, {"srcPath", dir.at("README")}}), "\"assets/README\"");
  EXPECT_EQ(call("save_asset", {{"notePath", "vault:top.md"}, {"name", "empty.png"}, {"bytes", Json::array()}}),
            "\"assets/empty.png\"");
  EXPECT_FALSE(std::filesystem::exists(dir.at("projects")));  // nothing stored in the clear

  EXPECT_EQ(call("vault_asset_data_uri", {{"rel", "projects/assets/dot.png"}}), "\"data:image/png;base64,iVBORw==\"");
  EXPECT_EQ(call("vault_asset_data_uri", {{"rel", "projects/assets/dot-1.png"}}),
            "\"data:image/png;base64,iVBORw==\"");
  // The media type follows the extension, and a name without one falls back to the generic type.
  // An empty asset is valid too and gives a URI with nothing after the comma.
  EXPECT_EQ(call("vault_asset_data_uri", {{"rel", "assets/README"}}), "\"data:application/octet-stream;base64,YWJj\"");
  EXPECT_EQ(call("vault_asset_data_uri", {{"rel", "assets/empty.png"}}), "\"data:image/png;base64,\"");
  EXPECT_EQ(call("vault_asset_data_uri", {{"rel", "assets/none.png"}}), "error: note not found in vault");
}

// The remembered key, against a real Secret Service on a private bus.
struct KeychainCommands : testing::Test {
  testing_support::PrivateKeyring keyring;  // before the bridge, which inherits its environment
  TempDir first;
  TempDir second;
  BridgeClient bridge;

  std::string call(const std::string& command, const Json& args = Json::object()) {
    return shown(bridge.call(command, args));
  }
};

TEST_F(KeychainCommands, RememberAutoUnlockAndForget) {
  // Checked first, because without a working private keyring the answers below would say nothing
  // about the commands.
  ASSERT_EQ(keyring.failure(), "");
  EXPECT_EQ(call("vault_auto_unlock", {{"root", first.path()}}), "false");  // no vault there
  ASSERT_TRUE(bridge.call("vault_create", {{"root", first.path()}, {"passphrase", "one"}}).ok);
  EXPECT_EQ(call("vault_save", {{"rel", "first.md"}, {"content", "# First"}}), "null");
  EXPECT_EQ(call("vault_remember"), "null");
  // Remembering the same vault again succeeds.
  EXPECT_EQ(call("vault_remember"), "null");
  EXPECT_EQ(call("vault_lock"), "null");

  // The remembered key is looked up by the exact folder text, so a trailing slash misses it. A
  // miss answers false rather than an error, and the vault stays locked.
  EXPECT_EQ(call("vault_auto_unlock", {{"root", first.path() + "/"}}), "false");
  EXPECT_EQ(call("vault_status"), "false");
  EXPECT_EQ(call("vault_auto_unlock", {{"root", first.path()}}), "true");
  EXPECT_EQ(call("vault_load", {{"rel", "first.md"}}), "\"# First\"");

  // While a vault is open, auto-unlock of another folder keeps it.
  ASSERT_TRUE(bridge.call("vault_create", {{"root", second.path()}, {"passphrase", "two"}}).ok);
  EXPECT_EQ(call("vault_save", {{"rel", "second.md"}, {"content", "# Second"}}), "null");
  EXPECT_EQ(call("vault_auto_unlock", {{"root", first.path()}}), "true");
  // The answer above was true, yet the listing shows that the second vault is still the open one.
  EXPECT_EQ(bridge.call("vault_list").value[0]["rel"], "second.md");

  EXPECT_EQ(call("vault_forget", {{"root", first.path()}}), "null");
  // Forgetting a key that is no longer there succeeds, and neither call closes the open vault.
  EXPECT_EQ(call("vault_forget", {{"root", first.path()}}), "null");
  EXPECT_EQ(call("vault_status"), "true");
  EXPECT_EQ(call("vault_lock"), "null");
  EXPECT_EQ(call("vault_auto_unlock", {{"root", first.path()}}), "false");
  EXPECT_EQ(call("vault_status"), "false");
}

TEST_F(KeychainCommands, AKeyRememberedForAnEarlierVaultInTheSameFolderIsRefused) {
  ASSERT_EQ(keyring.failure(), "");
  ASSERT_TRUE(bridge.call("vault_create", {{"root", first.path()}, {"passphrase", "old"}}).ok);
  EXPECT_EQ(call("vault_remember"), "null");
  EXPECT_EQ(call("vault_lock"), "null");
  // Removes the manifest and the blobs, but the key in the keyring outlives them and is still
  // filed under this folder.
  std::filesystem::remove_all(first.at(".orlumi"));
  ASSERT_TRUE(bridge.call("vault_create", {{"root", first.path()}, {"passphrase", "new"}}).ok);
  // Gives the new vault a blob that the remembered old key cannot open.
  EXPECT_EQ(call("vault_save", {{"rel", "n.md"}, {"content", "sealed under the new key"}}), "null");
  EXPECT_EQ(call("vault_lock"), "null");
  // A stale key is an error, unlike a missing one, which answers false. The vault must not be left
  // open under it.
  EXPECT_EQ(call("vault_auto_unlock", {{"root", first.path()}}),
            "error: decryption failed (wrong key or corrupt data)");
  EXPECT_EQ(call("vault_status"), "false");
}

}  // namespace
}  // namespace orlumi::vault
