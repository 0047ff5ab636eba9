// A vault key remembered by this computer's credential store.
#include "orlumi/core/unicode.hpp"
#include "orlumi/vault/codec.hpp"
#include "orlumi/vault/vault.hpp"
#include "vault_files.hpp"

namespace orlumi::vault {

namespace {

KeychainEntry keychain_entry(std::string_view root) {
  return {std::string(kKeychainService), unicode::to_valid_utf8(root)};
}

// Whether a key opens the vault's existing notes: true for an empty vault,
// or when at least one note blob authenticates under it. A remembered key of
// a vault deleted and made anew in the same folder opens none of them, and
// notes sealed under it would be lost with it.
bool opens_existing_notes(std::string_view root, const crypto::Key& dek) {
  auto blobs = detail::note_blobs(root);
  if (!blobs) {
    return true;
  }
  bool any_sealed = false;
  for (const auto& blob : *blobs) {
    auto opened = detail::open_blob(dek, blob.path, blob.id);
    if (opened) {
      return true;
    }
    const auto& error = opened.error();
    any_sealed = any_sealed || (error.kind == VaultError::Kind::Crypto && error.crypto == crypto::CryptoError::Decrypt);
  }
  return !any_sealed;
}

}  // namespace

Expected<void, VaultError> Vault::remember_device(CredentialStore& store) const {
  std::string secret = crypto::b64_encode(m_dek.bytes());
  auto stored = store.set(keychain_entry(m_root), secret);
  crypto::wipe(secret);
  if (!stored) {
    return unexpected(VaultError::keychain(std::move(stored).error()));
  }
  return audit(m_root, "device-remember", std::nullopt);
}

Expected<std::optional<Vault>, VaultError> Vault::unlock_with_device(std::string_view root, CredentialStore& store) {
  if (!exists(root)) {
    return std::optional<Vault>();
  }
  auto secret = store.get(keychain_entry(root));
  if (!secret) {
    return unexpected(VaultError::keychain(std::move(secret).error()));
  }
  if (!*secret) {
    return std::optional<Vault>();
  }
  auto decoded = crypto::b64_decode(**secret);
  crypto::wipe(**secret);
  if (!decoded) {
    return unexpected(VaultError::from(decoded.error()));
  }
  auto dek = crypto::take_key(*decoded);
  if (!dek) {
    return unexpected(VaultError::corrupt(corrupt_detail::kDeviceDekLength));
  }
  if (!opens_existing_notes(root, *dek)) {
    return unexpected(VaultError::from(crypto::CryptoError::Decrypt));
  }
  Vault vault = from_dek(root, std::move(*dek));
  if (auto audited = audit(root, "vault-unlock-device", std::nullopt); !audited) {
    return unexpected(audited.error());
  }
  return std::optional<Vault>(std::move(vault));
}

Expected<void, VaultError> Vault::forget_device(std::string_view root, CredentialStore& store) {
  auto removed = store.remove(keychain_entry(root));
  if (!removed) {
    return unexpected(VaultError::keychain(std::move(removed).error()));
  }
  return {};
}

}  // namespace orlumi::vault
