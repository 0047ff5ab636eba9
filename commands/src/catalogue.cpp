#include <algorithm>

#include "entries.hpp"

namespace orlumi::commands {

static std::array<CatalogueEntry, kCommandCount> build_catalogue() {
  std::array<CatalogueEntry, kCommandCount> rows{{
      {"take_pending_open", Runs::sync, nullptr},
      {"list_vault", Runs::sync, nullptr},
      {"load_document", Runs::sync, nullptr},
      {"save_document", Runs::sync, nullptr},
      {"write_file", Runs::sync, nullptr},
      {"write_bytes", Runs::sync, nullptr},
      {"read_file_bytes", Runs::sync, nullptr},
      {"search_vault", Runs::sync, nullptr},
      {"get_vault_graph", Runs::sync, nullptr},
      {"get_or_create_daily_note", Runs::sync, nullptr},
      {"set_note_meta", Runs::sync, nullptr},
      {"analyze", Runs::sync, nullptr},
      {"render_html", Runs::sync, nullptr},
      {"render_fragment", Runs::sync, nullptr},
      {"export_docx", Runs::sync, nullptr},
      {"save_asset", Runs::sync, nullptr},
      {"import_asset", Runs::sync, nullptr},
      {"asset_data_uri", Runs::sync, nullptr},
      {"load_workspace_config", Runs::sync, nullptr},
      {"save_workspace_config", Runs::sync, nullptr},
      {"load_keymap", Runs::sync, nullptr},
      {"load_custom_css", Runs::sync, nullptr},
      {"shred_file", Runs::sync, nullptr},
      {"note_is_protected", Runs::sync, nullptr},
      {"note_protect", Runs::sync, nullptr},
      {"note_unlock", Runs::sync, nullptr},
      {"note_save", Runs::sync, nullptr},
      {"note_lock", Runs::sync, nullptr},
      {"note_remove_protection", Runs::sync, nullptr},
      {"encrypt_at_rest", Runs::sync, nullptr},
      {"vault_exists", Runs::sync, nullptr},
      {"vault_legacy_present", Runs::sync, nullptr},
      {"vault_status", Runs::sync, nullptr},
      {"vault_create", Runs::sync, nullptr},
      {"vault_unlock", Runs::sync, nullptr},
      {"vault_recover", Runs::sync, nullptr},
      {"vault_rotate", Runs::sync, nullptr},
      {"vault_remember", Runs::sync, nullptr},
      {"vault_forget", Runs::sync, nullptr},
      {"vault_auto_unlock", Runs::sync, nullptr},
      {"vault_lock", Runs::sync, nullptr},
      {"vault_list", Runs::sync, nullptr},
      {"vault_load", Runs::sync, nullptr},
      {"vault_save", Runs::sync, nullptr},
      {"vault_delete", Runs::sync, nullptr},
      {"vault_search", Runs::sync, nullptr},
      {"vault_migrate", Runs::sync, nullptr},
      {"vault_asset_data_uri", Runs::sync, nullptr},
      {"ai_chat", Runs::task, nullptr},
      {"ai_chat_stream", Runs::task, nullptr},
      {"ai_ollama_models", Runs::task, nullptr},
      {"play_audio", Runs::sync, nullptr},
      {"play_audio_bg", Runs::sync, nullptr},
      {"stop_audio", Runs::sync, nullptr},
      {"separate_vocals", Runs::task, nullptr},
  }};
  for (const EntryList& list : {shell_entries(), workspace_entries(), vault_entries(), ai_entries(), audio_entries()}) {
    for (const auto& [name, run] : list) {
      const auto row = std::find_if(rows.begin(), rows.end(), [&](const CatalogueEntry& r) { return r.name == name; });
      if (row != rows.end()) {
        row->run = run;
      }
    }
  }
  return rows;
}

const std::array<CatalogueEntry, kCommandCount>& catalogue() {
  static const std::array<CatalogueEntry, kCommandCount> rows = build_catalogue();
  return rows;
}

const CatalogueEntry* find_command(std::string_view name) {
  const auto& rows = catalogue();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const CatalogueEntry& r) { return r.name == name; });
  return row == rows.end() ? nullptr : &*row;
}

}  // namespace orlumi::commands
