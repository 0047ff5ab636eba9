#pragma once
// The managed state holding the program's one open vault, and the credential
// store its remembered keys live in.

#include <memory>
#include <optional>

#include "orlumi/core/poisonable.hpp"
#include "orlumi/vault/keychain.hpp"
#include "orlumi/vault/vault.hpp"

namespace orlumi::vault {

/// One lock around the optional open vault: absent means locked. Putting a
/// new vault in releases the old one, its keys zeroed.
struct VaultState {
  Poisonable<std::optional<Vault>> vault;
  /// Where `vault_remember`, `vault_auto_unlock` and `vault_forget` keep keys.
  std::shared_ptr<CredentialStore> keychain = secret_service_store();
};

}  // namespace orlumi::vault
