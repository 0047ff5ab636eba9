#include "orlumi/vault/migrate.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "orlumi/core/files.hpp"
#include "orlumi/core/paths.hpp"
#include "orlumi/core/shred.hpp"
#include "orlumi/core/unicode.hpp"
#include "orlumi/vault/codec.hpp"
#include "orlumi/vault/pernote.hpp"
#include "orlumi/workspace/walk.hpp"
#include "record_reader.hpp"
#include "vault_files.hpp"

namespace orlumi::vault::migrate {

namespace {

struct LegacyVault {
  std::string pass_salt;
  std::string wrapped_by_pass;
};

Expected<LegacyVault, std::string> parse_legacy_vault(std::string_view text) {
  auto parsed = detail::parse_record(text, "LegacyVault");
  if (!parsed) {
    return unexpected(std::move(parsed).error());
  }
  detail::RecordReader reader(*parsed);
  LegacyVault legacy;
  legacy.pass_salt = reader.string("passSalt");
  legacy.wrapped_by_pass = reader.string("wrappedByPass");
  if (reader.failed()) {
    return unexpected(reader.message());
  }
  return legacy;
}

// One legacy note, opened and waiting to be stored.
struct Opened {
  std::string rel;
  std::string text;
  std::string path;
  /// Further names of the same file (a link to it, a second hard link),
  /// removed with it once it is in the vault.
  std::vector<std::string> other_names;
};

Expected<crypto::Key, VaultError> open_legacy_key(std::string_view root, std::string_view passphrase) {
  auto text = detail::read_record_file(legacy_manifest_path(root));
  if (!text) {
    return unexpected(text.error());
  }
  auto legacy = parse_legacy_vault(*text);
  if (!legacy) {
    return unexpected(VaultError::json(std::move(legacy).error()));
  }
  auto salt = crypto::b64_decode(legacy->pass_salt);
  if (!salt) {
    return unexpected(VaultError::from(salt.error()));
  }
  const crypto::Key pass_key = crypto::derive_kek_pbkdf2(passphrase, *salt, kLegacyIterations);
  auto dek = legacy_open(pass_key, legacy->wrapped_by_pass);
  if (!dek) {
    return unexpected(dek.error());
  }
  auto key = crypto::take_key(*dek);
  if (!key) {
    return unexpected(VaultError::corrupt(corrupt_detail::kLegacyDekLength));
  }
  return std::move(*key);
}

// Every legacy note below the root, opened, and the count of other notes.
// A file reached twice (through links, or under a second hard link) is taken
// once, its other names kept to be removed with it; two files that
// would land on the same vault path stop the migration before anything is
// written.
Expected<std::pair<std::vector<Opened>, std::uint64_t>, VaultError> open_legacy_notes(std::string_view root,
                                                                                       const crypto::Key& key) {
  auto notes = workspace::walk_notes(root, std::numeric_limits<std::size_t>::max());
  if (!notes) {
    return unexpected(VaultError::io(std::move(notes).error()));
  }
  std::vector<Opened> opened;
  std::uint64_t plaintext_left = 0;
  // Each file seen, with the legacy note it was kept as (none for another note).
  std::map<std::pair<dev_t, ino_t>, std::optional<std::size_t>> seen_files;
  std::set<std::string> seen_rels;
  for (auto& note : *notes) {
    struct stat status {};
    std::optional<std::size_t>* first_sight = nullptr;
    if (::stat(note.path.c_str(), &status) == 0) {
      const auto [seen, is_new] = seen_files.try_emplace({status.st_dev, status.st_ino});
      if (!is_new) {
        if (seen->second) {
          opened[*seen->second].other_names.push_back(std::move(note.path));
        }
        continue;
      }
      first_sight = &seen->second;
    }
    auto text = files::read_text_file(note.path);
    if (!text) {
      continue;
    }
    if (!text->starts_with(pernote::kLegacyPrefix)) {
      ++plaintext_left;
      continue;
    }
    auto plain = legacy_open(key, *text);
    if (!plain) {
      return unexpected(plain.error());
    }
    std::string rel = unicode::to_valid_utf8(note.rel);
    if (!seen_rels.insert(rel).second) {
      return unexpected(VaultError::corrupt("two legacy notes would be stored as " + rel));
    }
    if (first_sight != nullptr) {
      *first_sight = opened.size();
    }
    const std::string_view plain_text(reinterpret_cast<const char*>(plain->data()), plain->size());
    opened.push_back({std::move(rel), unicode::to_valid_utf8(plain_text), std::move(note.path), {}});
  }
  return std::make_pair(std::move(opened), plaintext_left);
}

// What a migration adds to the workspace, noted before it writes: a
// migration that fails part-way (a full disk) takes it all away again, so
// that no empty vault stands in the way of the next attempt. Only what the
// migration itself made is removed; the legacy notes are not touched until
// every one of them is in the vault.
class NewVaultFiles {
 public:
  explicit NewVaultFiles(std::string_view root)
      : m_manifest(Vault::manifest_path(root)),
        m_orlumi(files::join_path(root, ".orlumi")),
        m_store(Vault::store_dir(root)),
        m_audit(files::join_path(m_store, "audit.jsonl")),
        m_manifest_was_there(stands(m_manifest)),
        m_orlumi_was_there(stands(m_orlumi)),
        m_store_was_there(stands(m_store)) {
    // An audit log that outlived an earlier vault keeps its entries.
    if (stands(m_audit)) {
      auto bytes = files::read_file_bytes(m_audit);
      m_audit_before = bytes ? std::optional<std::string>(std::move(*bytes)) : std::nullopt;
      m_audit_was_there = true;
    }
  }

  /// A blob about to be written.
  void add_blob(std::string path) { m_blobs.push_back(std::move(path)); }

  /// Removes the vault's files, its manifest first: whatever else is left,
  /// no vault stands in the way of a retry.
  void remove() const {
    if (!m_manifest_was_there) {
      remove_with_sibling(m_manifest);
    }
    for (const auto& blob : m_blobs) {
      remove_with_sibling(blob);
    }
    if (!m_audit_was_there) {
      remove_with_sibling(m_audit);
    } else if (m_audit_before) {
      (void)vfs::atomic_write(m_audit, *m_audit_before);
    }
    // Only emptied folders go; anything else in them keeps them.
    if (!m_store_was_there) {
      ::rmdir(m_store.c_str());
    }
    if (!m_orlumi_was_there) {
      ::rmdir(m_orlumi.c_str());
    }
  }

 private:
  static bool stands(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
  }
  // A failed write leaves its temporary sibling behind; it is the vault's too.
  static void remove_with_sibling(const std::string& path) {
    ::unlink(path.c_str());
    ::unlink(files::temp_sibling(path, detail::kVaultTemp).c_str());
  }

  std::string m_manifest;
  std::string m_orlumi;
  std::string m_store;
  std::string m_audit;
  bool m_manifest_was_there;
  bool m_orlumi_was_there;
  bool m_store_was_there;
  bool m_audit_was_there = false;
  std::optional<std::string> m_audit_before;
  std::vector<std::string> m_blobs;
};

// Stores every opened note in a new vault at `root`.
Expected<CreatedVault, VaultError> store_in_new_vault(std::string_view root, std::string_view passphrase,
                                                     const std::vector<Opened>& opened, NewVaultFiles& made) {
  auto created = Vault::create(root, passphrase);
  if (!created) {
    return unexpected(created.error());
  }
  for (const auto& note : opened) {
    made.add_blob(created->vault.blob_path(note.rel).path);
    if (auto saved = created->vault.save(note.rel, note.text); !saved) {
      return unexpected(saved.error());
    }
  }
  return std::move(*created);
}

}  // namespace

std::string legacy_manifest_path(std::string_view root) {
  return files::join_path(files::join_path(files::join_path(root, ".orlumi"), "kelvo"), "vault.json");
}

bool legacy_present(std::string_view root) {
  return detail::is_regular_file(legacy_manifest_path(root)) && !Vault::exists(root);
}

Expected<crypto::Bytes, VaultError> legacy_open(const crypto::Key& key, std::string_view text) {
  if (!text.starts_with(pernote::kLegacyPrefix)) {
    return unexpected(VaultError::of(VaultError::Kind::WrongSecret));
  }
  auto sealed = crypto::b64_decode(unicode::trim(text.substr(pernote::kLegacyPrefix.size())));
  if (!sealed) {
    return unexpected(VaultError::from(sealed.error()));
  }
  auto plain = crypto::open(key, *sealed, {});
  if (!plain) {
    // Too short, a wrong key and altered bytes all read as a wrong secret.
    return unexpected(VaultError::of(VaultError::Kind::WrongSecret));
  }
  return std::move(*plain);
}

Expected<Migration, VaultError> migrate_legacy(std::string_view root, std::string_view passphrase) {
  if (Vault::exists(root)) {
    return unexpected(VaultError::of(VaultError::Kind::VaultExists));
  }
  auto key = open_legacy_key(root, passphrase);
  if (!key) {
    return unexpected(key.error());
  }
  auto notes = open_legacy_notes(root, *key);
  if (!notes) {
    return unexpected(notes.error());
  }
  auto& [opened, plaintext_left] = *notes;
  NewVaultFiles made(root);
  auto created = store_in_new_vault(root, passphrase, opened, made);
  if (!created) {
    made.remove();
    return unexpected(created.error());
  }
  // Every blob is on disk (flushed and renamed) before any legacy file goes.
  for (const auto& note : opened) {
    (void)files::overwrite_passes(note.path);
    ::unlink(note.path.c_str());
    // The same file's other names would otherwise stay behind holding the
    // legacy text or the overwritten bytes; its content is in the vault.
    for (const auto& name : note.other_names) {
      ::unlink(name.c_str());
    }
  }
  return Migration{std::move(created->vault), std::move(created->recovery_code), opened.size(), plaintext_left};
}

}  // namespace orlumi::vault::migrate
