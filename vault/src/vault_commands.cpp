#include "orlumi/vault/vault_commands.hpp"

#include "orlumi/vault/migrate.hpp"
#include "orlumi/workspace/assets.hpp"

namespace orlumi::vault {

namespace {

Unexpected<std::string> failure(const VaultError& error) { return unexpected(error.text()); }

// Runs `operation` on the open vault with the lock held throughout.
template <typename Operation>
auto with_open_vault(VaultState& state, Operation&& operation) -> decltype(operation(std::declval<const Vault&>())) {
  auto held = state.vault.lock();
  if (!held) {
    return unexpected(std::string(kVaultLockPoisoned));
  }
  if (!**held) {
    return unexpected(std::string(kVaultLocked));
  }
  return operation(***held);
}

// Converts a library result into the command's, error by its display text.
template <typename T>
Expected<T> answer(Expected<T, VaultError> result) {
  if (!result) {
    return failure(result.error());
  }
  return std::move(*result);
}

Expected<void> answer(const Expected<void, VaultError>& result) {
  if (!result) {
    return failure(result.error());
  }
  return {};
}

// Puts an opened vault into the state, releasing the one it replaces. On a
// poisoned lock the new vault is released instead (its keys zeroed).
Expected<void> keep_open(VaultState& state, Vault vault) {
  auto held = state.vault.lock();
  if (!held) {
    return unexpected(std::string(kVaultLockPoisoned));
  }
  **held = std::move(vault);
  return {};
}

}  // namespace

bool vault_status(VaultState& state) {
  auto held = state.vault.lock();
  return held && (*held)->has_value();
}

Expected<std::string> vault_create(VaultState& state, std::string_view root, std::string_view passphrase) {
  auto created = Vault::create(root, passphrase);
  if (!created) {
    return failure(created.error());
  }
  if (auto kept = keep_open(state, std::move(created->vault)); !kept) {
    return unexpected(std::move(kept).error());
  }
  return std::move(created->recovery_code);
}

Expected<void> vault_unlock(VaultState& state, std::string_view root, std::string_view passphrase) {
  auto opened = Vault::unlock(root, passphrase);
  if (!opened) {
    return failure(opened.error());
  }
  return keep_open(state, std::move(*opened));
}

Expected<void> vault_recover(VaultState& state, std::string_view root, std::string_view code) {
  auto opened = Vault::recover(root, code);
  if (!opened) {
    return failure(opened.error());
  }
  return keep_open(state, std::move(*opened));
}

Expected<MigrationDto> vault_migrate(VaultState& state, std::string_view root, std::string_view passphrase) {
  auto migrated = migrate::migrate_legacy(root, passphrase);
  if (!migrated) {
    return failure(migrated.error());
  }
  if (auto kept = keep_open(state, std::move(migrated->vault)); !kept) {
    return unexpected(std::move(kept).error());
  }
  return MigrationDto{migrated->migrated, migrated->plaintext_left, std::move(migrated->recovery_code)};
}

Expected<bool> vault_auto_unlock(VaultState& state, std::string_view root) {
  {
    auto held = state.vault.lock();
    if (!held) {
      return unexpected(std::string(kVaultLockPoisoned));
    }
    if ((*held)->has_value()) {
      return true;
    }
  }
  auto opened = Vault::unlock_with_device(root, *state.keychain);
  if (!opened) {
    return failure(opened.error());
  }
  if (!*opened) {
    return false;
  }
  if (auto kept = keep_open(state, std::move(**opened)); !kept) {
    return unexpected(std::move(kept).error());
  }
  return true;
}

void vault_lock(VaultState& state) {
  if (auto held = state.vault.lock()) {
    (*held)->reset();
  }
}

Expected<void> vault_forget(VaultState& state, std::string_view root) {
  return answer(Vault::forget_device(root, *state.keychain));
}

Expected<void> vault_rotate(VaultState& state, std::string_view new_passphrase) {
  return with_open_vault(state, [&](const Vault& vault) { return answer(vault.rotate_passphrase(new_passphrase)); });
}

Expected<void> vault_remember(VaultState& state) {
  return with_open_vault(state, [&](const Vault& vault) { return answer(vault.remember_device(*state.keychain)); });
}

Expected<std::vector<VaultEntry>> vault_list(VaultState& state) {
  return with_open_vault(state, [](const Vault& vault) { return answer(vault.list()); });
}

Expected<std::string> vault_load(VaultState& state, std::string_view rel) {
  return with_open_vault(state, [&](const Vault& vault) { return answer(vault.load(rel)); });
}

Expected<void> vault_save(VaultState& state, std::string_view rel, std::string_view content) {
  return with_open_vault(state, [&](const Vault& vault) { return answer(vault.save(rel, content)); });
}

Expected<void> vault_delete(VaultState& state, std::string_view rel) {
  return with_open_vault(state, [&](const Vault& vault) { return answer(vault.delete_note(rel)); });
}

Expected<std::vector<VaultHit>> vault_search(VaultState& state, std::string_view query) {
  return with_open_vault(state, [&](const Vault& vault) { return answer(vault.search(query)); });
}

Expected<std::string> vault_asset_data_uri(VaultState& state, std::string_view rel) {
  // The lock is released once the bytes are read.
  auto bytes = with_open_vault(state, [&](const Vault& vault) { return answer(vault.load_asset(rel)); });
  if (!bytes) {
    return bytes;
  }
  if (bytes->size() > workspace::kDataUriLimit) {
    return unexpected(std::string(workspace::kTooLargeToInline));
  }
  return workspace::data_uri(rel, *bytes);
}

Expected<std::string> save_note_asset(VaultState& state, std::string_view note_rel, std::string_view name,
                                      std::string_view bytes) {
  const auto sanitized = workspace::split_asset_name(workspace::safe_name(name));
  const std::string folder = workspace::vault_asset_prefix(note_rel) + "assets/";
  std::string candidate = workspace::asset_candidate(sanitized, 0);
  // Each probe takes the lock on its own; a poisoned or locked state stops
  // probing and the store below reports it.
  for (std::uint32_t n = 1; n != 0; ++n) {
    auto held = state.vault.lock();
    if (!held || !**held || !(**held)->has_asset(folder + candidate)) {
      break;
    }
    candidate = workspace::asset_candidate(sanitized, n);
  }
  auto stored = with_open_vault(state, [&](const Vault& vault) { return answer(vault.save_asset(folder + candidate, bytes)); });
  if (!stored) {
    return unexpected(std::move(stored).error());
  }
  return workspace::asset_link(candidate);
}

}  // namespace orlumi::vault
