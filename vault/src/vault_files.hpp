#pragma once
// Internals the blob, search and keychain code share.

#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/expected.hpp"
#include "orlumi/vault/vault.hpp"

namespace orlumi::vault::detail {

/// The extension of the temporary sibling through which a vault file is replaced.
inline constexpr std::string_view kVaultTemp = "orlumi-tmp";

/// Whether `path` is a regular file, symbolic links followed.
bool is_regular_file(const std::string& path);

/// The UTF-8 text of a record file (a manifest): `NoVault` when it is no
/// regular file, `Io` when it cannot be read.
Expected<std::string, VaultError> read_record_file(const std::string& path);

/// A ".enc" file of the store folder and the id its name gives.
struct StoredBlob {
  std::string id;
  std::string path;
};

/// The note blobs of the store folder in the order the folder lists them;
/// empty when there is no store folder.
Expected<std::vector<StoredBlob>, VaultError> note_blobs(std::string_view root);

/// Reads one blob file and opens it under `dek` with `id` as authenticated
/// data; name and content as stored, not yet checked for UTF-8.
Expected<BlobContent, VaultError> open_blob(const crypto::Key& dek, std::string_view path, std::string_view id);

}  // namespace orlumi::vault::detail
