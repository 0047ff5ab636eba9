#pragma once
// The per-workspace settings files in the folder ".orlumi" at the workspace
// root: config.json (tag colours and editor preferences), keymap.json (key
// bindings written by hand) and custom.css. Loading never fails: a missing
// or unreadable file gives the defaults.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "orlumi/core/expected.hpp"
#include "orlumi/core/json.hpp"

namespace orlumi::workspace {

/// The editor preferences, stored and returned without checks beyond their types.
struct EditorPrefs {
  bool line_numbers = false;
  bool highlight_whitespace = false;
  bool rectangular_selection = false;
  std::string theme;  ///< "dark", "light", or empty for the interface's current theme
  std::uint32_t font_size = 16;
  std::string font_family;  ///< empty for the interface's default
  std::uint32_t tab_size = 2;
  bool line_wrap = true;
  std::string modal_editing;  ///< "vim", "emacs" or empty

  friend bool operator==(const EditorPrefs&, const EditorPrefs&) = default;
};

/// The content of config.json.
struct WorkspaceConfig {
  std::map<std::string, std::string> tag_colors;  ///< tag name -> CSS colour
  EditorPrefs editor;

  friend bool operator==(const WorkspaceConfig&, const WorkspaceConfig&) = default;
};

/// Reads a `WorkspaceConfig` from JSON: an object whose known keys
/// (`tagColors`, `editor`) must hold their types and whose other keys are
/// ignored, or an array of the values in key order; absent values take their
/// defaults. The error is the reader's message.
Expected<WorkspaceConfig> decode_workspace_config(const json::Json& value);

/// Reads `EditorPrefs` by the same rules.
Expected<EditorPrefs> decode_editor_prefs(const json::Json& value);

/// The record with its camelCase keys in their fixed order.
json::Json to_json(const WorkspaceConfig& config);

/// config.json as written: pretty, two spaces per level, no final line feed.
std::string config_file_text(const WorkspaceConfig& config);

/// root/.orlumi/config.json, or the defaults when it is missing, unreadable,
/// not UTF-8 or not a valid config (one bad value discards the whole file).
WorkspaceConfig load_workspace_config(std::string_view root);

/// Replaces root/.orlumi/config.json with `config` (creating the folder)
/// through a flushed sibling and a rename, keeping the file's permissions: a
/// crash leaves the old file or the new one, never a torn one.
Expected<void> save_workspace_config(std::string_view root, const WorkspaceConfig& config);

/// root/.orlumi/keymap.json as a map of strings; empty when it is missing or
/// not one object of strings (a repeated key keeps its last value).
std::map<std::string, std::string> load_keymap(std::string_view root);

/// root/.orlumi/custom.css, or the empty string.
std::string load_custom_css(std::string_view root);

}  // namespace orlumi::workspace
