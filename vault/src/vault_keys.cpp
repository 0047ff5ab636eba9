// Making an open vault: creation, passphrase and recovery code, the name key,
// and rewrapping the data key under a new passphrase.
#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "orlumi/core/files.hpp"
#include "orlumi/vault/codec.hpp"
#include "orlumi/vault/vault.hpp"
#include "upper_case.hpp"

namespace orlumi::vault {

namespace {

// Counted in raw bytes, before the base64 form that goes into the manifest.
constexpr std::size_t kSaltLength = 16;

}  // namespace

Vault::Vault(std::string root, crypto::Key dek, crypto::Key name_key)
    : m_root(std::move(root)), m_dek(std::move(dek)), m_name_key(std::move(name_key)) {}

// The name key is an HMAC of a fixed label under the data key, so it is derived again at each
// opening instead of being stored. Changing the label would give existing vaults a different name
// key.
Vault Vault::from_dek(std::string_view root, crypto::Key dek) {
  auto name = crypto::hmac_sha256(dek.bytes(), crypto::bytes_of(kNameKeyLabel));
  crypto::Key name_key(name);
  crypto::wipe(name);
  // The data key is moved away here, so the HMAC above has to come first.
  return Vault(std::string(root), std::move(dek), std::move(name_key));
}

// Whatever stands at the manifest's name already: a vault, or something a
// new manifest must not replace (a folder, a FIFO, a device, a dangling link).
static std::optional<VaultError> manifest_name_taken(std::string_view root) {
  const std::string path = Vault::manifest_path(root);
  struct stat status {};
  // lstat looks at the link itself, so a dangling link counts as taken; a plain stat would fail on
  // it and report the name as free.
  if (::lstat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  if (Vault::exists(root)) {
    return VaultError::of(VaultError::Kind::VaultExists);
  }
  // stat follows links this time: a link to a folder gives EISDIR like the folder itself, while a
  // FIFO, a device or a dangling link gives EEXIST.
  const bool folder = ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  return VaultError::io(files::os_error_text(folder ? EISDIR : EEXIST));
}

Expected<CreatedVault, VaultError> Vault::create(std::string_view root, std::string_view passphrase) {
  // Checked before anything is generated or written, so an existing vault is left as it stands.
  if (auto taken = manifest_name_taken(root)) {
    return unexpected(std::move(*taken));
  }
  // One random data key is wrapped twice, under the passphrase and under the recovery code, each
  // with its own salt. Either secret alone can then bring it back.
  crypto::Key dek = crypto::random_key();
  const auto pass_salt = crypto::random_array<kSaltLength>();
  const auto rec_salt = crypto::random_array<kSaltLength>();
  std::string code = vfs::generate_recovery_code();

  Manifest manifest;
  // The costs and salts are filled in before kek_from is called on the manifest, since opening
  // later calls it on a manifest read back with these same settings.
  manifest.argon = {crypto::kDefaultArgonCosts.m, crypto::kDefaultArgonCosts.t, crypto::kDefaultArgonCosts.p};
  manifest.pass_salt = crypto::b64_encode(pass_salt);
  manifest.rec_salt = crypto::b64_encode(rec_salt);
  auto pass_kek = manifest.kek_from(passphrase, manifest.pass_salt);
  if (!pass_kek) {
    return unexpected(pass_kek.error());
  }
  auto rec_kek = manifest.kek_from(code, manifest.rec_salt);
  if (!rec_kek) {
    return unexpected(rec_kek.error());
  }
  auto by_pass = vfs::wrap_dek(*pass_kek, dek);
  if (!by_pass) {
    return unexpected(by_pass.error());
  }
  auto by_recovery = vfs::wrap_dek(*rec_kek, dek);
  if (!by_recovery) {
    return unexpected(by_recovery.error());
  }
  manifest.wrapped_by_pass = std::move(*by_pass);
  manifest.wrapped_by_recovery = std::move(*by_recovery);

  // Both wrappings have succeeded by now, so an earlier failure leaves nothing on disk.
  if (auto written = write_manifest(root, manifest); !written) {
    return unexpected(written.error());
  }
  if (auto created = files::create_folders(store_dir(root)); !created) {
    return unexpected(VaultError::io(std::move(created).error()));
  }
  Vault vault = from_dek(root, std::move(dek));
  // The audit entry is part of the operation: if it cannot be written, no vault is handed out,
  // although the manifest is already on disk.
  if (auto audited = audit(root, "vault-create", std::nullopt); !audited) {
    return unexpected(audited.error());
  }
  return CreatedVault{std::move(vault), std::move(code)};
}

// `by_recovery` picks the salt, the wrapped key and the audit action. The first two must belong
// together, as a key derived with one salt does not unwrap the other copy.
Expected<Vault, VaultError> Vault::open_with(std::string_view root, std::string_view secret, bool by_recovery) {
  auto manifest = read_manifest(root);
  if (!manifest) {
    return unexpected(manifest.error());
  }
  auto kek = manifest->kek_from(secret, by_recovery ? manifest->rec_salt : manifest->pass_salt);
  if (!kek) {
    return unexpected(kek.error());
  }
  // A wrong secret still derives a key; the mismatch comes to light in the unwrapping.
  auto dek = vfs::unwrap_dek(*kek, by_recovery ? manifest->wrapped_by_recovery : manifest->wrapped_by_pass);
  if (!dek) {
    return unexpected(dek.error());
  }
  Vault vault = from_dek(root, std::move(*dek));
  if (auto audited = audit(root, by_recovery ? "vault-recover" : "vault-unlock", std::nullopt); !audited) {
    return unexpected(audited.error());
  }
  return vault;
}

Expected<Vault, VaultError> Vault::unlock(std::string_view root, std::string_view passphrase) {
  return open_with(root, passphrase, false);
}

Expected<Vault, VaultError> Vault::recover(std::string_view root, std::string_view code) {
  // create derives from the code exactly as generated, so generated codes must already be
  // unchanged by to_upper; otherwise the key derived here would differ.
  std::string upper = detail::to_upper(code);
  auto vault = open_with(root, upper, true);
  // The result is held in `vault` first, so the upper-cased copy is wiped on success and on
  // failure alike.
  crypto::wipe(upper);
  return vault;
}

// Wraps the same data key under the new passphrase. Notes need no re-encryption, and the recovery
// code keeps working because its salt and wrapped key are written back as read.
Expected<void, VaultError> Vault::rotate_passphrase(std::string_view new_passphrase) const {
  auto manifest = read_manifest(m_root);
  if (!manifest) {
    return unexpected(manifest.error());
  }
  const auto salt = crypto::random_array<kSaltLength>();
  const std::string salt_b64 = crypto::b64_encode(salt);
  auto kek = manifest->kek_from(new_passphrase, salt_b64);
  if (!kek) {
    return unexpected(kek.error());
  }
  auto wrapped = vfs::wrap_dek(*kek, m_dek);
  if (!wrapped) {
    return unexpected(wrapped.error());
  }
  // Salt and wrapped key change together and reach the disk in one write; a new salt beside the
  // old wrapped key would open with neither passphrase.
  manifest->pass_salt = salt_b64;
  manifest->wrapped_by_pass = std::move(*wrapped);
  if (auto written = write_manifest(m_root, *manifest); !written) {
    return unexpected(written.error());
  }
  // The new passphrase is already in force here, so an error from the audit does not mean that the
  // old one still works.
  return audit(m_root, "passphrase-rotate", std::nullopt);
}

}  // namespace orlumi::vault
