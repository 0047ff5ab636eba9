#pragma once
// The encrypted vault of a workspace: the open handle (`Vault`), how it is
// made (create, unlock by passphrase or recovery code, a remembered key), and
// everything done with it: note and asset blobs, listing, search, passphrase
// rotation and the audit log. Every operation reads the vault's files afresh;
// the handle holds only the root and the two keys, which are zeroed when it
// is released.
//
// Files below the root: `.orlumi/vault.json` (the manifest), the store folder
// `.orlumi/vault` with one `<id>.enc` blob per note, `assets/<id>.enc` per
// asset and the audit log `audit.jsonl`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/expected.hpp"
#include "orlumi/vault/key.hpp"
#include "orlumi/vault/keychain.hpp"
#include "orlumi/vault/manifest.hpp"
#include "orlumi/vault/vault_error.hpp"
#include "orlumi/workspace/notes.hpp"

namespace orlumi::vault {

/// The first 8 bytes of every blob.
inline constexpr std::string_view kBlobMagic = "ORLMVLT1";
/// The fixed label the name key is derived with (24 ASCII bytes).
inline constexpr std::string_view kNameKeyLabel = "orlumi-vault-name-key-v3";

/// A blob's id (64 lower-case hexadecimal digits) and its file.
struct BlobPath {
  std::string id;
  std::string path;
};

/// A decrypted blob: the name stored inside it and its content.
struct BlobContent {
  std::string name;
  std::string content;
};

/// One note of the listing.
struct VaultEntry {
  std::string rel;
  std::string title;
  std::string excerpt;
  double modified = 0.0;  ///< the blob's modification time, seconds since the epoch; 0 when unknown
  std::vector<std::string> tags;
  std::optional<std::string> status;
  bool pinned = false;
};

/// One note that matches a search.
struct VaultHit {
  std::string rel;
  std::string title;
  std::string snippet;      ///< the first matching line, trimmed, at most 160 characters
  std::uint64_t line = 0;   ///< 1-based number of that line
  std::uint64_t count = 0;  ///< how many lines match
};

/// A newly created vault and its recovery code, shown once and kept nowhere.
struct CreatedVault;

/// The open vault.
class Vault {
 public:
  Vault(Vault&&) noexcept = default;
  Vault& operator=(Vault&&) noexcept = default;
  Vault(const Vault&) = delete;
  Vault& operator=(const Vault&) = delete;

  // --- where the files lie ---------------------------------------------

  /// Whether the manifest of `root` exists and is a regular file.
  static bool exists(std::string_view root);
  /// The manifest's path: the root joined with ".orlumi" and "vault.json".
  static std::string manifest_path(std::string_view root);
  /// The store folder: the root joined with ".orlumi" and "vault".
  static std::string store_dir(std::string_view root);

  // --- keys and manifest -----------------------------------------------

  /// Makes a new vault (refused where a manifest exists) and returns it open.
  static Expected<CreatedVault, VaultError> create(std::string_view root, std::string_view passphrase);
  /// Opens the vault with its passphrase.
  static Expected<Vault, VaultError> unlock(std::string_view root, std::string_view passphrase);
  /// Opens the vault with its recovery code (upper-cased first; dashes count).
  static Expected<Vault, VaultError> recover(std::string_view root, std::string_view code);
  /// The handle of a vault whose data key is known; derives the name key.
  static Vault from_dek(std::string_view root, crypto::Key dek);
  /// Rewraps the data key under a new passphrase with the manifest's own costs.
  Expected<void, VaultError> rotate_passphrase(std::string_view new_passphrase) const;
  /// The manifest of `root`: `NoVault` when it is no regular file, `Io` when
  /// it cannot be read as UTF-8, `Json` when it does not parse.
  static Expected<Manifest, VaultError> read_manifest(std::string_view root);
  /// Replaces the manifest of `root` (creating ".orlumi") through its
  /// "orlumi-tmp" sibling.
  static Expected<void, VaultError> write_manifest(std::string_view root, const Manifest& manifest);

  // --- blobs -------------------------------------------------------------

  /// The id and file of a note: HMAC-SHA-256 under the name key of `rel` exactly as given.
  BlobPath blob_path(std::string_view rel) const;
  /// The id and file of an asset: the same over "asset:" and its name, in "assets".
  BlobPath asset_blob_path(std::string_view name) const;
  /// Seals the note and replaces its blob; audits "save".
  Expected<void, VaultError> save(std::string_view rel, std::string_view text) const;
  /// The note's text; audits "open".
  Expected<std::string, VaultError> load(std::string_view rel) const;
  /// Overwrites and removes the note's blob (a note that is not there is no
  /// error); audits "shred".
  Expected<void, VaultError> delete_note(std::string_view rel) const;
  /// Every note that decrypts, sorted by lower-cased `rel`.
  Expected<std::vector<VaultEntry>, VaultError> list() const;
  /// Seals the asset and replaces its blob; audits "save-asset".
  Expected<void, VaultError> save_asset(std::string_view name, std::string_view bytes) const;
  /// The asset's bytes; audits "open-asset".
  Expected<std::string, VaultError> load_asset(std::string_view name) const;
  /// Whether the asset's blob is a regular file.
  bool has_asset(std::string_view name) const;
  /// Reads and opens one blob file under this id; name and text decoded as
  /// UTF-8 with replacement characters.
  Expected<BlobContent, VaultError> decrypt_blob(std::string_view path, std::string_view id) const;

  /// Full-text search over every note: lines matched in lower case.
  Expected<std::vector<VaultHit>, VaultError> search(std::string_view query) const;

  // --- remembered key ------------------------------------------------------

  /// Stores the data key in the credential store under this vault's root;
  /// audits "device-remember".
  Expected<void, VaultError> remember_device(CredentialStore& store) const;
  /// Opens the vault of `root` with its remembered key; nothing when there is
  /// no manifest or no remembered key. A key that does not open the vault's
  /// existing notes is refused with the decryption error.
  static Expected<std::optional<Vault>, VaultError> unlock_with_device(std::string_view root, CredentialStore& store);
  /// Deletes the remembered key of `root`; none remembered is no error.
  static Expected<void, VaultError> forget_device(std::string_view root, CredentialStore& store);

  // --- audit log -----------------------------------------------------------

  /// Appends one line to the audit log of `root`.
  static Expected<void, VaultError> audit(std::string_view root, std::string_view action,
                                          std::optional<std::string_view> token);

  /// The workspace folder, exactly as the vault was opened with it.
  const std::string& root() const { return m_root; }
  /// The data key every blob is sealed under.
  const crypto::Key& dek() const { return m_dek; }

 private:
  Vault(std::string root, crypto::Key dek, crypto::Key name_key);
  static Expected<Vault, VaultError> open_with(std::string_view root, std::string_view secret, bool by_recovery);
  Expected<void, VaultError> write_blob(const BlobPath& blob, std::string_view name, std::string_view content,
                                        std::string_view action) const;
  Expected<std::string, VaultError> read_blob(const BlobPath& blob, std::string_view action) const;

  std::string m_root;
  crypto::Key m_dek;
  crypto::Key m_name_key;
};

struct CreatedVault {
  Vault vault;
  std::string recovery_code;
};

namespace vfs {

/// The note-list rule applied to a vault note: the title and excerpt of the
/// text, the title falling back to the last component of `rel` (after "/" or
/// "\") up to its last ".".
workspace::NoteSummary summarize(std::string_view text, std::string_view rel);

/// Replaces a vault file through its "orlumi-tmp" sibling, flushed to disk
/// before the rename and the folder after it.
Expected<void, VaultError> atomic_write(std::string_view path, std::string_view bytes);

/// The JSON string literal of a text, as the audit log writes it.
std::string json_str(std::string_view text);

/// One audit line, line feed included, for a time in seconds since the epoch.
std::string audit_line(double seconds, std::string_view action, std::optional<std::string_view> token);

/// A time as the audit log writes it: shortest round-trip decimal, never in
/// exponent form, without a fraction when it is zero.
std::string format_ts(double seconds);

}  // namespace vfs
}  // namespace orlumi::vault
