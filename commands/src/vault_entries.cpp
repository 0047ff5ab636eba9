// The note-protection and vault commands: arguments decoded in catalogue
// order, the work done by the vault library, results as JSON.
#include "entries.hpp"
#include "orlumi/vault/migrate.hpp"
#include "orlumi/vault/note_protection.hpp"
#include "orlumi/vault/vault_commands.hpp"
#include "orlumi/workspace/json_records.hpp"

namespace orlumi::commands {

using json::Json;

template <typename T>
static Expected<Json> value_or_error(Expected<T> result) {
  if (!result) {
    return unexpected(std::move(result).error());
  }
  return Json(std::move(*result));
}

// --- password-protected notes ------------------------------------------------

static Expected<Json> note_is_protected_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  return Json(vault::note_is_protected(path));
}

static Expected<Json> note_protect_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(password, call.args.string("password"));
  return null_or_error(vault::note_protect(call.states.protected_notes, path, password));
}

static Expected<Json> note_unlock_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(password, call.args.string("password"));
  return value_or_error(vault::note_unlock(call.states.protected_notes, path, password));
}

static Expected<Json> note_save_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(content, call.args.string("content"));
  return null_or_error(vault::note_save(call.states.protected_notes, path, content));
}

static Expected<Json> note_lock_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  vault::note_lock(call.states.protected_notes, path);
  return Json(nullptr);
}

static Expected<Json> note_remove_protection_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(password, call.args.string("password"));
  return null_or_error(vault::note_remove_protection(call.states.protected_notes, path, password));
}

static Expected<Json> encrypt_at_rest_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(contents, call.args.string("contents"));
  return null_or_error(vault::encrypt_at_rest(path, contents));
}

// --- the encrypted vault -------------------------------------------------------

static Json to_json(const vault::VaultEntry& entry) {
  Json dto = Json::object();
  dto["rel"] = entry.rel;
  dto["title"] = entry.title;
  dto["excerpt"] = entry.excerpt;
  dto["modified"] = entry.modified;
  dto["tags"] = entry.tags;
  dto["status"] = entry.status ? Json(*entry.status) : Json(nullptr);
  dto["pinned"] = entry.pinned;
  return dto;
}

static Expected<Json> vault_exists_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  return Json(vault::Vault::exists(root));
}

static Expected<Json> vault_legacy_present_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  return Json(vault::migrate::legacy_present(root));
}

static Expected<Json> vault_status_entry(const Invocation& call) { return Json(vault::vault_status(call.states.vault)); }

static Expected<Json> vault_create_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  ORLUMI_TRY(passphrase, call.args.string("passphrase"));
  return value_or_error(vault::vault_create(call.states.vault, root, passphrase));
}

static Expected<Json> vault_unlock_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  ORLUMI_TRY(passphrase, call.args.string("passphrase"));
  return null_or_error(vault::vault_unlock(call.states.vault, root, passphrase));
}

static Expected<Json> vault_recover_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  ORLUMI_TRY(code, call.args.string("code"));
  return null_or_error(vault::vault_recover(call.states.vault, root, code));
}

static Expected<Json> vault_rotate_entry(const Invocation& call) {
  ORLUMI_TRY(new_passphrase, call.args.string("newPassphrase"));
  return null_or_error(vault::vault_rotate(call.states.vault, new_passphrase));
}

static Expected<Json> vault_remember_entry(const Invocation& call) {
  return null_or_error(vault::vault_remember(call.states.vault));
}

static Expected<Json> vault_forget_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  return null_or_error(vault::vault_forget(call.states.vault, root));
}

static Expected<Json> vault_auto_unlock_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  return value_or_error(vault::vault_auto_unlock(call.states.vault, root));
}

static Expected<Json> vault_lock_entry(const Invocation& call) {
  vault::vault_lock(call.states.vault);
  return Json(nullptr);
}

static Expected<Json> vault_list_entry(const Invocation& call) {
  ORLUMI_TRY(entries, vault::vault_list(call.states.vault));
  Json list = Json::array();
  for (const auto& entry : entries) {
    list.push_back(to_json(entry));
  }
  return list;
}

static Expected<Json> vault_load_entry(const Invocation& call) {
  ORLUMI_TRY(rel, call.args.path("rel"));
  return value_or_error(vault::vault_load(call.states.vault, rel));
}

static Expected<Json> vault_save_entry(const Invocation& call) {
  ORLUMI_TRY(rel, call.args.path("rel"));
  ORLUMI_TRY(content, call.args.string("content"));
  return null_or_error(vault::vault_save(call.states.vault, rel, content));
}

static Expected<Json> vault_delete_entry(const Invocation& call) {
  ORLUMI_TRY(rel, call.args.path("rel"));
  return null_or_error(vault::vault_delete(call.states.vault, rel));
}

static Expected<Json> vault_search_entry(const Invocation& call) {
  ORLUMI_TRY(query, call.args.string("query"));
  ORLUMI_TRY(hits, vault::vault_search(call.states.vault, query));
  Json list = Json::array();
  for (auto& hit : hits) {
    // The vault's hits travel in the workspace's record, its path the
    // vault-relative path as well.
    list.push_back(workspace::to_json(workspace::SearchHit{hit.rel, hit.rel, std::move(hit.title), hit.line,
                                                           std::move(hit.snippet), hit.count}));
  }
  return list;
}

static Expected<Json> vault_migrate_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  ORLUMI_TRY(passphrase, call.args.string("passphrase"));
  ORLUMI_TRY(result, vault::vault_migrate(call.states.vault, root, passphrase));
  Json dto = Json::object();
  dto["migrated"] = result.migrated;
  dto["plaintextLeft"] = result.plaintext_left;
  dto["recoveryCode"] = std::move(result.recovery_code);
  return dto;
}

static Expected<Json> vault_asset_data_uri_entry(const Invocation& call) {
  ORLUMI_TRY(rel, call.args.path("rel"));
  return value_or_error(vault::vault_asset_data_uri(call.states.vault, rel));
}

EntryList vault_entries() {
  return {
      {"note_is_protected", note_is_protected_entry},
      {"note_protect", note_protect_entry},
      {"note_unlock", note_unlock_entry},
      {"note_save", note_save_entry},
      {"note_lock", note_lock_entry},
      {"note_remove_protection", note_remove_protection_entry},
      {"encrypt_at_rest", encrypt_at_rest_entry},
      {"vault_exists", vault_exists_entry},
      {"vault_legacy_present", vault_legacy_present_entry},
      {"vault_status", vault_status_entry},
      {"vault_create", vault_create_entry},
      {"vault_unlock", vault_unlock_entry},
      {"vault_recover", vault_recover_entry},
      {"vault_rotate", vault_rotate_entry},
      {"vault_remember", vault_remember_entry},
      {"vault_forget", vault_forget_entry},
      {"vault_auto_unlock", vault_auto_unlock_entry},
      {"vault_lock", vault_lock_entry},
      {"vault_list", vault_list_entry},
      {"vault_load", vault_load_entry},
      {"vault_save", vault_save_entry},
      {"vault_delete", vault_delete_entry},
      {"vault_search", vault_search_entry},
      {"vault_migrate", vault_migrate_entry},
      {"vault_asset_data_uri", vault_asset_data_uri_entry},
  };
}

}  // namespace orlumi::commands
