#pragma once
// Moving a workspace from the legacy scheme into the vault: legacy notes were
// Markdown files holding an "ORLUMI-ENC:v1:" envelope, all sealed under one
// data key that `.orlumi/kelvo/vault.json` kept wrapped under the passphrase
// (PBKDF2-HMAC-SHA-256). The migration opens them all, creates a vault with
// the same passphrase, stores every note in it and destroys the legacy files.

#include <cstdint>
#include <string>
#include <string_view>

#include "orlumi/core/expected.hpp"
#include "orlumi/vault/crypto.hpp"
#include "orlumi/vault/vault.hpp"
#include "orlumi/vault/vault_error.hpp"

namespace orlumi::vault::migrate {

/// PBKDF2 iterations of the legacy passphrase key.
inline constexpr std::uint32_t kLegacyIterations = 210'000;

/// The legacy manifest: the root joined with ".orlumi", "kelvo" and "vault.json".
std::string legacy_manifest_path(std::string_view root);

/// True when the legacy manifest is a regular file and there is no vault yet.
bool legacy_present(std::string_view root);

/// Opens one legacy envelope (any other text, fewer than 12 bytes or a failed
/// authentication is `WrongSecret`; bad Base64 `Malformed`).
Expected<crypto::Bytes, VaultError> legacy_open(const crypto::Key& key, std::string_view text);

/// What a migration leaves: the new vault, open, and what it did.
struct Migration {
  Vault vault;
  std::string recovery_code;
  std::uint64_t migrated = 0;        ///< legacy notes stored in the vault and destroyed
  std::uint64_t plaintext_left = 0;  ///< Markdown files that were no legacy note, left as they are
};

/// The whole migration. Everything up to the vault's creation only reads, so
/// any failure before it (a wrong passphrase, a damaged note, two notes that
/// would share one vault path) leaves the workspace as it was. A failure while
/// the vault is made and filled (a full disk) removes what the migration
/// wrote, so it can be tried again; the legacy notes are destroyed only once
/// all of them are in the vault.
Expected<Migration, VaultError> migrate_legacy(std::string_view root, std::string_view passphrase);

}  // namespace orlumi::vault::migrate
