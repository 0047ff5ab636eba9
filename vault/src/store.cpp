// Where the vault's files lie, and how they are read and replaced.
#include <sys/stat.h>

#include "orlumi/core/files.hpp"
#include "orlumi/core/paths.hpp"
#include "orlumi/vault/vault.hpp"
#include "vault_files.hpp"

namespace orlumi::vault {

bool detail::is_regular_file(const std::string& path) {
  struct stat status {};
  // A failing stat, whatever its cause, reads as "not a regular file".
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

Expected<std::string, VaultError> detail::read_record_file(const std::string& path) {
  if (!is_regular_file(path)) {
    return unexpected(VaultError::of(VaultError::Kind::NoVault));
  }
  // A file that vanishes after the check above comes back as Io, not as NoVault.
  auto text = files::read_text_file(path);
  if (!text) {
    return unexpected(VaultError::io(std::move(text).error()));
  }
  return std::move(*text);
}

std::string Vault::manifest_path(std::string_view root) {
  return files::join_path(files::join_path(root, ".orlumi"), "vault.json");
}

std::string Vault::store_dir(std::string_view root) {
  return files::join_path(files::join_path(root, ".orlumi"), "vault");
}

// A folder or a dangling link at the manifest's name counts as no vault, so creating one needs the
// separate lstat check in manifest_name_taken.
bool Vault::exists(std::string_view root) { return detail::is_regular_file(manifest_path(root)); }

// NoVault and Io come through unchanged from the reading; text that does not parse as a manifest
// becomes Json.
Expected<Manifest, VaultError> Vault::read_manifest(std::string_view root) {
  auto text = detail::read_record_file(manifest_path(root));
  if (!text) {
    return unexpected(text.error());
  }
  auto manifest = parse_manifest(*text);
  if (!manifest) {
    return unexpected(VaultError::json(std::move(manifest).error()));
  }
  return std::move(*manifest);
}

Expected<void, VaultError> Vault::write_manifest(std::string_view root, const Manifest& manifest) {
  auto created = files::create_folders(files::join_path(root, ".orlumi"));
  if (!created) {
    return unexpected(VaultError::io(std::move(created).error()));
  }
  return vfs::atomic_write(manifest_path(root), manifest_text(manifest));
}

namespace vfs {

// The temporary extension takes the place of the file's own: vault.json is first written as
// vault.orlumi-tmp. Two files in one folder that differ only in extension therefore share a
// sibling and must not be written at the same time.
Expected<void, VaultError> atomic_write(std::string_view path, std::string_view bytes) {
  auto written = files::replace_file(path, bytes, detail::kVaultTemp, files::Parents::create);
  if (!written) {
    return unexpected(VaultError::io(std::move(written).error()));
  }
  return {};
}

}  // namespace vfs
}  // namespace orlumi::vault
