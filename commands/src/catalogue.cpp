/*
 * Builds the table that leads from a command's name to its handler, and looks commands up in it.
 * The subsystems' rows are joined, compared with the fixed list of names, then put in that list's
 * order. The table is built on first use and does not change afterwards, so pointers into it stay
 * valid while the program runs.
 */
#include <algorithm>
#include <cassert>
#include <cstdio>

#include "entries.hpp"

namespace orlumi::commands {

const std::array<std::string_view, kCommandCount>& command_names() {
  // More names than kCommandCount do not compile. Too few leave empty names at the end, which
  // check_rows then lists as missing.
  static constexpr std::array<std::string_view, kCommandCount> names{
      "take_pending_open",
      "list_vault",
      "load_document",
      "save_document",
      "write_file",
      "write_bytes",
      "read_file_bytes",
      "search_vault",
      "get_vault_graph",
      "get_or_create_daily_note",
      "set_note_meta",
      "analyze",
      "render_html",
      "render_fragment",
      "export_docx",
      "save_asset",
      "import_asset",
      "asset_data_uri",
      "load_workspace_config",
      "save_workspace_config",
      "load_keymap",
      "load_custom_css",
      "shred_file",
      "note_is_protected",
      "note_protect",
      "note_unlock",
      "note_save",
      "note_lock",
      "note_remove_protection",
      "encrypt_at_rest",
      "vault_exists",
      "vault_legacy_present",
      "vault_status",
      "vault_create",
      "vault_unlock",
      "vault_recover",
      "vault_rotate",
      "vault_remember",
      "vault_forget",
      "vault_auto_unlock",
      "vault_lock",
      "vault_list",
      "vault_load",
      "vault_save",
      "vault_delete",
      "vault_search",
      "vault_migrate",
      "vault_asset_data_uri",
      "ai_chat",
      "ai_chat_stream",
      "ai_ollama_models",
      "play_audio",
      "play_audio_bg",
      "stop_audio",
      "separate_vocals",
  };
  return names;
}

std::vector<CatalogueEntry> command_rows() {
  std::vector<CatalogueEntry> rows;
  // When two rows share a name, build_catalogue takes the first, so the order of these lists
  // matters only then.
  for (const auto list : {shell_entries(), workspace_entries(), vault_entries(), ai_entries(), audio_entries()}) {
    rows.insert(rows.end(), list.begin(), list.end());
  }
  return rows;
}

// Compares in both directions. With names a, b and rows a, a, c the result is b missing, a
// repeated and c unknown. It holds views, so the texts behind the names must outlive it.
RowMismatch check_rows(std::span<const std::string_view> names, std::span<const CatalogueEntry> rows) {
  RowMismatch mismatch;
  for (const std::string_view name : names) {
    const auto count =
        std::count_if(rows.begin(), rows.end(), [&](const CatalogueEntry& row) { return row.name == name; });
    if (count == 0) {
      mismatch.missing.push_back(name);
    } else if (count > 1) {
      mismatch.repeated.push_back(name);
    }
  }
  for (const CatalogueEntry& row : rows) {
    if (std::find(names.begin(), names.end(), row.name) == names.end()) {
      mismatch.unknown.push_back(row.name);
    }
  }
  return mismatch;
}

static void report(const char* what, const std::vector<std::string_view>& names) {
  for (const std::string_view name : names) {
    // A string_view need not end in a NUL, so its length is passed along.
    std::fprintf(stderr, "orlumi: command rows: %s %.*s\n", what, static_cast<int>(name.size()), name.data());
  }
}

// The catalogue keeps the fixed order and names; each takes its row. A name
// without a row answers "not available in this build".
static std::array<CatalogueEntry, kCommandCount> build_catalogue() {
  const std::vector<CatalogueEntry> rows = command_rows();
  const RowMismatch mismatch = check_rows(command_names(), rows);
  if (!mismatch.empty()) {
    report("no row for", mismatch.missing);
    report("not a command:", mismatch.unknown);
    report("more than one row for", mismatch.repeated);
    // Stops a debug build. With NDEBUG the assert is gone and the code below goes on: a missing
    // name gets a row without a handler, a repeated one its first row, and an unknown row is left
    // out.
    assert(false && "the command rows do not match the fixed list of names");
  }
  std::array<CatalogueEntry, kCommandCount> catalogue{};
  std::transform(command_names().begin(), command_names().end(), catalogue.begin(), [&](std::string_view name) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const CatalogueEntry& r) { return r.name == name; });
    return row != rows.end() ? *row : CatalogueEntry{name, Runs::sync, nullptr};
  });
  return catalogue;
}

const std::array<CatalogueEntry, kCommandCount>& catalogue() {
  // A function's static is initialised once even when several threads make the first call
  // together.
  static const std::array<CatalogueEntry, kCommandCount> rows = build_catalogue();
  return rows;
}

const CatalogueEntry* find_command(std::string_view name) {
  const auto& rows = catalogue();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const CatalogueEntry& r) { return r.name == name; });
  return row == rows.end() ? nullptr : &*row;
}

}  // namespace orlumi::commands
