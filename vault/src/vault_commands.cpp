/*
 * Carries out the vault commands on one shared VaultState, whose lock guards an optional holding
 * the open vault. Commands that open a vault do their file and key work first and take the lock in
 * keep_open to store the result. Commands that need an open vault go through with_open_vault,
 * which answers LockPoisoned or Locked before the operation runs. Failures are handed to the
 * caller as VaultError values, except in the status query and in locking.
 */
#include "orlumi/vault/vault_commands.hpp"

#include "orlumi/vault/migrate.hpp"
#include "orlumi/workspace/assets.hpp"

namespace orlumi::vault {

namespace {

Unexpected<VaultError> failure(VaultError::Kind kind) { return unexpected(VaultError::of(kind)); }

// Runs `operation` on the open vault with the lock held throughout.
template <typename Operation>
auto with_open_vault(VaultState& state, Operation&& operation) -> decltype(operation(std::declval<const Vault&>())) {
  auto held = state.vault.lock();
  if (!held) {
    return failure(VaultError::Kind::LockPoisoned);
  }
  if (!**held) {
    return failure(VaultError::Kind::Locked);
  }
  // The three dereferences go through the lock result, the guard and the optional; the checks
  // above cover the first and the last.
  return operation(***held);
}

// Puts an opened vault into the state, releasing the one it replaces. On a
// poisoned lock the new vault is released instead (its keys zeroed).
Expected<void, VaultError> keep_open(VaultState& state, Vault vault) {
  // Takes the lock itself, so a caller must have let go of its own by then.
  auto held = state.vault.lock();
  if (!held) {
    return failure(VaultError::Kind::LockPoisoned);
  }
  **held = std::move(vault);
  return {};
}

}  // namespace

// A poisoned lock reads as "not open" here; there is no error to report it through.
bool vault_status(VaultState& state) {
  auto held = state.vault.lock();
  return held && (*held)->has_value();
}

Expected<std::string, VaultError> vault_create(VaultState& state, std::string_view root, std::string_view passphrase) {
  ORLUMI_TRY(created, Vault::create(root, passphrase));
  ORLUMI_TRY_VOID(keep_open(state, std::move(created.vault)));
  return std::move(created.recovery_code);
}

// A failed unlock returns before the state is touched, so a vault that was open before stays open.
Expected<void, VaultError> vault_unlock(VaultState& state, std::string_view root, std::string_view passphrase) {
  ORLUMI_TRY(opened, Vault::unlock(root, passphrase));
  return keep_open(state, std::move(opened));
}

Expected<void, VaultError> vault_recover(VaultState& state, std::string_view root, std::string_view code) {
  ORLUMI_TRY(opened, Vault::recover(root, code));
  return keep_open(state, std::move(opened));
}

Expected<MigrationDto, VaultError> vault_migrate(VaultState& state, std::string_view root,
                                                 std::string_view passphrase) {
  ORLUMI_TRY(migrated, migrate::migrate_legacy(root, passphrase));
  ORLUMI_TRY_VOID(keep_open(state, std::move(migrated.vault)));
  // The vault stays behind in the state; the caller gets the migration's figures and the new
  // recovery code.
  return MigrationDto{migrated.migrated, migrated.plaintext_left, std::move(migrated.recovery_code)};
}

// True means a vault is open afterwards, false that the device gave none; errors are kept for real
// failures. The root and the keychain are consulted when no vault is open yet.
Expected<bool, VaultError> vault_auto_unlock(VaultState& state, std::string_view root) {
  {
    // The inner block ends the lock before the unlocking starts, because keep_open takes it again.
    // A vault opened by another thread in between is replaced.
    auto held = state.vault.lock();
    if (!held) {
      return failure(VaultError::Kind::LockPoisoned);
    }
    if ((*held)->has_value()) {
      return true;
    }
  }
  ORLUMI_TRY(opened, Vault::unlock_with_device(root, *state.keychain));
  if (!opened) {
    return false;
  }
  ORLUMI_TRY_VOID(keep_open(state, std::move(*opened)));
  return true;
}

void vault_lock(VaultState& state) {
  // Resetting an empty state changes nothing, and on a poisoned lock the state is left as it is.
  if (auto held = state.vault.lock()) {
    (*held)->reset();
  }
}

// Needs neither an open vault nor the lock, so a device can be forgotten while the vault is
// locked.
Expected<void, VaultError> vault_forget(VaultState& state, std::string_view root) {
  return Vault::forget_device(root, *state.keychain);
}

// The open vault stays usable afterwards: rotation rewrites the manifest, while the data key held
// in memory remains the same.
Expected<void, VaultError> vault_rotate(VaultState& state, std::string_view new_passphrase) {
  return with_open_vault(state, [&](const Vault& vault) { return vault.rotate_passphrase(new_passphrase); });
}

Expected<void, VaultError> vault_remember(VaultState& state) {
  return with_open_vault(state, [&](const Vault& vault) { return vault.remember_device(*state.keychain); });
}

Expected<std::vector<VaultEntry>, VaultError> vault_list(VaultState& state) {
  return with_open_vault(state, [](const Vault& vault) { return vault.list(); });
}

Expected<std::string, VaultError> vault_load(VaultState& state, std::string_view rel) {
  return with_open_vault(state, [&](const Vault& vault) { return vault.load(rel); });
}

Expected<void, VaultError> vault_save(VaultState& state, std::string_view rel, std::string_view content) {
  return with_open_vault(state, [&](const Vault& vault) { return vault.save(rel, content); });
}

Expected<void, VaultError> vault_delete(VaultState& state, std::string_view rel) {
  return with_open_vault(state, [&](const Vault& vault) { return vault.delete_note(rel); });
}

// The lock is held for the whole scan, so other commands that need it wait until the blobs have
// been gone through.
Expected<std::vector<VaultHit>, VaultError> vault_search(VaultState& state, std::string_view query) {
  return with_open_vault(state, [&](const Vault& vault) { return vault.search(query); });
}

Expected<std::string, VaultError> vault_asset_data_uri(VaultState& state, std::string_view rel) {
  // The lock is released once the bytes are read.
  ORLUMI_TRY(bytes, with_open_vault(state, [&](const Vault& vault) { return vault.load_asset(rel); }));
  // Exactly kDataUriLimit bytes are still inlined; one more gives TooLargeToInline.
  if (bytes.size() > workspace::kDataUriLimit) {
    return failure(VaultError::Kind::TooLargeToInline);
  }
  return workspace::data_uri(rel, bytes);
}

Expected<std::string, VaultError> save_note_asset(VaultState& state, std::string_view note_rel, std::string_view name,
                                                  std::string_view bytes) {
  const auto sanitized = workspace::split_asset_name(workspace::safe_name(name));
  const std::string folder = workspace::vault_asset_prefix(note_rel) + "assets/";
  std::string candidate = workspace::asset_candidate(sanitized, 0);
  // Each probe takes the lock on its own; a poisoned or locked state stops
  // probing and the store below reports it.
  for (std::uint32_t n = 1; n != 0; ++n) {
    auto held = state.vault.lock();
    if (!held || !**held || !(**held)->has_asset(folder + candidate)) {
      break;
    }
    candidate = workspace::asset_candidate(sanitized, n);
  }
  ORLUMI_TRY_VOID(
      with_open_vault(state, [&](const Vault& vault) { return vault.save_asset(folder + candidate, bytes); }));
  // The link is built from the file name alone, without the note's folder, and is returned after
  // the bytes have been stored.
  return workspace::asset_link(candidate);
}

}  // namespace orlumi::vault
