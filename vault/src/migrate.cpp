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
  auto created = Vault::create(root, passphrase);
  if (!created) {
    return unexpected(created.error());
  }
  auto& [opened, plaintext_left] = *notes;
  for (const auto& note : opened) {
    // The blob is on disk (flushed and renamed) before the legacy file goes.
    if (auto saved = created->vault.save(note.rel, note.text); !saved) {
      return unexpected(saved.error());
    }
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
