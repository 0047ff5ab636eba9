// The note-protection and vault commands: arguments decoded in catalogue
// order, the work done by the vault library, results as JSON.
#include "entries.hpp"
#include "orlumi/vault/migrate.hpp"
#include "orlumi/vault/note_protection.hpp"
#include "orlumi/vault/vault_commands.hpp"
#include "orlumi/workspace/json_records.hpp"

namespace orlumi::commands {

using json::Json;

// --- password-protected notes ------------------------------------------------

static Expected<Json> note_is_protected_entry(const Invocation& call) {
  // ORLUMI_TRY leaves the entry with the getter's error when the argument does not decode, so the
  // first bad argument in this order is the one the caller hears about.
  ORLUMI_TRY(path, call.args.path("path"));
  return Json(vault::note_is_protected(path));
}

// With both arguments missing the answer names path, since it is decoded first; the vault library
// is not called until both are there.
static Expected<Json> note_protect_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(password, call.args.string("password"));
  return null_or_error(vault::note_protect(call.states.protected_notes, path, password));
}

// Answers the value that note_unlock yields, where protecting, saving and removing protection
// answer null on success.
static Expected<Json> note_unlock_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(password, call.args.string("password"));
  return value_or_error(vault::note_unlock(call.states.protected_notes, path, password));
}

// Takes no password: note_save works with the same protected_notes state that note_protect and
// note_unlock are given.
static Expected<Json> note_save_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  // string() keeps a NUL byte in the text, while path() above refuses one.
  ORLUMI_TRY(content, call.args.string("content"));
  return null_or_error(vault::note_save(call.states.protected_notes, path, content));
}

// note_lock reports nothing back, so once the path decodes the answer is null.
static Expected<Json> note_lock_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  vault::note_lock(call.states.protected_notes, path);
  return Json(nullptr);
}

// Asks for the password as well as passing the state, unlike note_save.
static Expected<Json> note_remove_protection_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(password, call.args.string("password"));
  return null_or_error(vault::note_remove_protection(call.states.protected_notes, path, password));
}

// Works from the path and the contents alone: neither a password nor any state of the call goes
// in.
static Expected<Json> encrypt_at_rest_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(contents, call.args.string("contents"));
  return null_or_error(vault::encrypt_at_rest(path, contents));
}

// --- the encrypted vault -------------------------------------------------------

static Json to_json(const vault::VaultEntry& entry) {
  // The same seven keys are set for each entry, so a reader of the list need not test for their
  // presence.
  Json dto = Json::object();
  dto["rel"] = entry.rel;
  dto["title"] = entry.title;
  dto["excerpt"] = entry.excerpt;
  dto["modified"] = entry.modified;
  dto["tags"] = entry.tags;
  // An entry without a status carries null under the key rather than lacking the key.
  dto["status"] = entry.status ? Json(*entry.status) : Json(nullptr);
  dto["pinned"] = entry.pinned;
  return dto;
}

// Only the folder given by root decides the answer; call.states.vault plays no part.
static Expected<Json> vault_exists_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  return Json(vault::Vault::exists(root));
}

static Expected<Json> vault_legacy_present_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  return Json(vault::migrate::legacy_present(root));
}

// Reads no argument and has no error path.
static Expected<Json> vault_status_entry(const Invocation& call) { return Json(vault::vault_status(call.states.vault)); }

// Unlike unlocking, creating yields a value that must reach the caller, so the result goes through
// value_or_error.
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

// Same shape as unlocking, with the code in the passphrase's place; it is passed on as received,
// with no trimming or format check here.
static Expected<Json> vault_recover_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  ORLUMI_TRY(code, call.args.string("code"));
  return null_or_error(vault::vault_recover(call.states.vault, root, code));
}

// The JSON key is newPassphrase, and keys match by case. No root is read: the vault is the one in
// call.states.vault.
static Expected<Json> vault_rotate_entry(const Invocation& call) {
  ORLUMI_TRY(new_passphrase, call.args.string("newPassphrase"));
  return null_or_error(vault::vault_rotate(call.states.vault, new_passphrase));
}

// Remembering takes its vault from the state alone, while forgetting is also told the root.
static Expected<Json> vault_remember_entry(const Invocation& call) {
  return null_or_error(vault::vault_remember(call.states.vault));
}

static Expected<Json> vault_forget_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  return null_or_error(vault::vault_forget(call.states.vault, root));
}

// Needs no passphrase argument, and answers a value where vault_unlock answers null.
static Expected<Json> vault_auto_unlock_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  return value_or_error(vault::vault_auto_unlock(call.states.vault, root));
}

static Expected<Json> vault_lock_entry(const Invocation& call) {
  vault::vault_lock(call.states.vault);
  return Json(nullptr);
}

static Expected<Json> vault_list_entry(const Invocation& call) {
  // The result is unpacked here instead of going through value_or_error, because its entries still
  // have to be encoded; a failure leaves before a list is built.
  ORLUMI_TRY(entries, as_text(vault::vault_list(call.states.vault)));
  // Starts as an array, so a vault without entries answers [] and not null.
  Json list = Json::array();
  for (const auto& entry : entries) {
    list.push_back(to_json(entry));
  }
  return list;
}

// rel is decoded by path(), so a NUL byte in it fails here and vault_load is not called.
static Expected<Json> vault_load_entry(const Invocation& call) {
  ORLUMI_TRY(rel, call.args.path("rel"));
  return value_or_error(vault::vault_load(call.states.vault, rel));
}

static Expected<Json> vault_save_entry(const Invocation& call) {
  ORLUMI_TRY(rel, call.args.path("rel"));
  ORLUMI_TRY(content, call.args.string("content"));
  return null_or_error(vault::vault_save(call.states.vault, rel, content));
}

// rel names the entry within the vault held by the state; no root is involved.
static Expected<Json> vault_delete_entry(const Invocation& call) {
  ORLUMI_TRY(rel, call.args.path("rel"));
  return null_or_error(vault::vault_delete(call.states.vault, rel));
}

static Expected<Json> vault_search_entry(const Invocation& call) {
  ORLUMI_TRY(query, call.args.string("query"));
  ORLUMI_TRY(hits, as_text(vault::vault_search(call.states.vault, query)));
  Json list = Json::array();
  // Not const, so that title and snippet can be moved out; rel is copied because two fields of the
  // record need it.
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
  ORLUMI_TRY(result, as_text(vault::vault_migrate(call.states.vault, root, passphrase)));
  // The keys are camel case where the fields are not: plaintext_left goes out as plaintextLeft. A
  // failed migration has already returned, so no partial record is answered.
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

std::span<const CatalogueEntry> vault_entries() {
  // The table is static, so the span stays valid after the return. Each row ties a command name to
  // its function, and a new entry above cannot be reached through this span until it has a row.
  static constexpr CatalogueEntry rows[] = {
      {"note_is_protected", Runs::sync, note_is_protected_entry},
      {"note_protect", Runs::sync, note_protect_entry},
      {"note_unlock", Runs::sync, note_unlock_entry},
      {"note_save", Runs::sync, note_save_entry},
      {"note_lock", Runs::sync, note_lock_entry},
      {"note_remove_protection", Runs::sync, note_remove_protection_entry},
      {"encrypt_at_rest", Runs::sync, encrypt_at_rest_entry},
      {"vault_exists", Runs::sync, vault_exists_entry},
      {"vault_legacy_present", Runs::sync, vault_legacy_present_entry},
      {"vault_status", Runs::sync, vault_status_entry},
      {"vault_create", Runs::sync, vault_create_entry},
      {"vault_unlock", Runs::sync, vault_unlock_entry},
      {"vault_recover", Runs::sync, vault_recover_entry},
      {"vault_rotate", Runs::sync, vault_rotate_entry},
      {"vault_remember", Runs::sync, vault_remember_entry},
      {"vault_forget", Runs::sync, vault_forget_entry},
      {"vault_auto_unlock", Runs::sync, vault_auto_unlock_entry},
      {"vault_lock", Runs::sync, vault_lock_entry},
      {"vault_list", Runs::sync, vault_list_entry},
      {"vault_load", Runs::sync, vault_load_entry},
      {"vault_save", Runs::sync, vault_save_entry},
      {"vault_delete", Runs::sync, vault_delete_entry},
      {"vault_search", Runs::sync, vault_search_entry},
      {"vault_migrate", Runs::sync, vault_migrate_entry},
      {"vault_asset_data_uri", Runs::sync, vault_asset_data_uri_entry},
  };
  return rows;
}

}  // namespace orlumi::commands
