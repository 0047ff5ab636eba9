#pragma once
// The work of the vault commands on the managed `VaultState`: opening
// commands derive keys and touch files before they take the lock and hold it
// only to store the result; commands on the open vault hold it for the whole
// operation. Failures are `VaultError`s; the commands answer with their text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/expected.hpp"
#include "orlumi/vault/vault.hpp"
#include "orlumi/vault/vault_state.hpp"

namespace orlumi::vault {

/// What `vault_migrate` answers.
struct MigrationDto {
  std::uint64_t migrated = 0;
  std::uint64_t plaintext_left = 0;
  std::string recovery_code;
};

/// Whether a vault is open; false for a poisoned lock.
bool vault_status(VaultState& state);
/// Creates the vault of `root`, keeps it open and returns its recovery code.
Expected<std::string, VaultError> vault_create(VaultState& state, std::string_view root, std::string_view passphrase);
/// Opens the vault of `root` with its passphrase, replacing any open vault.
Expected<void, VaultError> vault_unlock(VaultState& state, std::string_view root, std::string_view passphrase);
/// Opens the vault of `root` with its recovery code, replacing any open vault.
Expected<void, VaultError> vault_recover(VaultState& state, std::string_view root, std::string_view code);
/// Migrates the legacy vault of `root` and keeps the new vault open.
Expected<MigrationDto, VaultError> vault_migrate(VaultState& state, std::string_view root, std::string_view passphrase);
/// True when a vault is open (whatever its root) or the remembered key of
/// `root` opens one; false when nothing is remembered.
Expected<bool, VaultError> vault_auto_unlock(VaultState& state, std::string_view root);
/// Releases the open vault, if any; a poisoned lock changes nothing.
void vault_lock(VaultState& state);
/// Deletes the remembered key of `root`; the state is not touched.
Expected<void, VaultError> vault_forget(VaultState& state, std::string_view root);

// The commands on the open vault: a `VaultError` of kind `Locked` while none is open.

/// Rewraps the data key under a new passphrase.
Expected<void, VaultError> vault_rotate(VaultState& state, std::string_view new_passphrase);
/// Remembers the open vault's key in the credential store.
Expected<void, VaultError> vault_remember(VaultState& state);
/// Every note of the open vault, sorted by lower-cased path.
Expected<std::vector<VaultEntry>, VaultError> vault_list(VaultState& state);
/// The text of one note.
Expected<std::string, VaultError> vault_load(VaultState& state, std::string_view rel);
/// Stores the whole text of one note.
Expected<void, VaultError> vault_save(VaultState& state, std::string_view rel, std::string_view content);
/// Overwrites and removes one note; a note that is not there is no error.
Expected<void, VaultError> vault_delete(VaultState& state, std::string_view rel);
/// The notes whose lines hold the query.
Expected<std::vector<VaultHit>, VaultError> vault_search(VaultState& state, std::string_view query);
/// The asset as a data: URI; `TooLargeToInline` beyond 25 MiB.
Expected<std::string, VaultError> vault_asset_data_uri(VaultState& state, std::string_view rel);

/// Stores `bytes` as a new asset of the vault note `note_rel`: under the
/// note's folder, "assets/" and the first free numbered form of the
/// sanitised name. Returns the link "assets/<name>".
Expected<std::string, VaultError> save_note_asset(VaultState& state, std::string_view note_rel, std::string_view name,
                                                  std::string_view bytes);

}  // namespace orlumi::vault
