/*
 * Decides what the page may do, from a fixed table of areas and their operations and from the
 * page's address. `plugin_access` splits a call's name and looks both halves up; for a call that
 * does not run, `plugin_refusal` turns the result into the text the page sees. Media capture is
 * decided apart from the table, by the requested devices and the own-page test. No function here
 * changes any state, so the answers depend on the arguments alone.
 */
#include "orlumi/desktop/permissions.hpp"

#include <vector>

#include "orlumi/commands/dispatcher.hpp"

namespace orlumi::desktop {

namespace {

// One row of the table. A name belongs in one list at most: `served` is searched first, so a name
// in both would run.
struct Area {
  std::string_view name;
  /// Operations the page runs.
  std::vector<std::string_view> served;
  /// Operations the shell knows and the page may not call.
  std::vector<std::string_view> refused;
};

// The shell's operations by area. The capability of the main window would
// grant the read-only ones too; the page never calls them, so the shell
// serves only the six it needs and refuses the rest. Of the window's own, the
// page runs `destroy` alone: it closes the window once the page has settled
// its unsaved notes after a close request.
const std::vector<Area>& areas() {
  // Built on the first call and shared by all later ones; the language makes that first
  // construction safe between threads. The names are views of literals, so they stay valid for the
  // whole run.
  static const std::vector<Area> kAreas{
    {"dialog", {"message", "open", "save"}, {}},
    {"event", {"listen", "unlisten"}, {"emit", "emit_to"}},
    {"app",
     {},
     {"version", "name", "shell_version", "identifier", "bundle_type", "register_listener", "remove_listener",
      "supports_multiple_windows", "app_show", "app_hide", "set_app_theme", "default_window_icon",
      "set_dock_visibility"}},
    {"window",
     {"destroy"},
     {"inner_position", "outer_position", "inner_size", "outer_size", "scale_factor", "current_monitor",
      "primary_monitor", "available_monitors", "monitor_from_point", "cursor_position", "title", "theme",
      "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
      "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible",
      "get_all_windows", "activity_name", "scene_identifier", "internal_toggle_maximize", "create", "close",
      "minimize", "maximize", "unmaximize", "toggle_maximize", "hide", "show", "center", "set_title",
      "set_size", "set_min_size", "set_max_size", "set_position", "set_fullscreen", "set_focus", "set_icon",
      "set_resizable", "set_decorations", "set_always_on_top", "start_dragging", "request_user_attention"}},
    {"webview",
     {},
     {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools", "create_webview",
      "create_webview_window", "webview_close", "set_webview_size", "set_webview_position", "set_webview_focus",
      "set_webview_zoom", "reparent", "print", "clear_all_browsing_data"}},
    {"path",
     {},
     {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"}},
    {"image", {}, {"new", "from_bytes", "from_path", "rgba", "size"}},
    {"resources", {}, {"close"}},
    {"menu",
     {},
     {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup", "create_default", "text",
      "set_text", "is_enabled", "set_enabled", "is_checked", "set_checked", "set_accelerator", "set_icon",
      "set_as_app_menu", "set_as_window_menu", "set_as_help_menu", "set_as_windows_menu"}},
    {"tray",
     {},
     {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
      "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click", "set_icon_position"}},
    {"fs",
     {},
     {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
      "read_text_file_lines_next", "write_file", "write_text_file", "remove", "rename", "copy_file", "truncate",
      "create", "open", "read", "write", "seek", "stat", "lstat", "fstat", "ftruncate", "size", "watch",
      "unwatch"}},
  };
  return kAreas;
}

bool contains(const std::vector<std::string_view>& names, std::string_view name) {
  for (const std::string_view candidate : names) {
    if (candidate == name) {
      return true;
    }
  }
  return false;
}

}  // namespace

PluginAccess plugin_access(std::string_view command) {
  // A name without the prefix is not judged here: even one of the program's own commands comes
  // back as `unknown`, so callers must sort those out first.
  if (!command.starts_with(kPluginPrefix)) {
    return PluginAccess::unknown;
  }
  command.remove_prefix(kPluginPrefix.size());
  // The first bar divides the name: "plugin:window|destroy" gives "window" and "destroy". Any
  // later bar stays in the operation, so "plugin:fs|read|x" looks for "read|x" and finds nothing.
  const auto bar = command.find('|');
  if (bar == std::string_view::npos) {
    return PluginAccess::unknown;
  }
  const std::string_view area = command.substr(0, bar);
  const std::string_view operation = command.substr(bar + 1);
  for (const Area& known : areas()) {
    if (known.name != area) {
      continue;
    }
    if (contains(known.served, operation)) {
      return PluginAccess::runs;
    }
    // Area names are unique in the table, so the first matching row settles the answer. In
    // "window", "close" is refused, while "closed" or an empty operation is unknown.
    return contains(known.refused, operation) ? PluginAccess::refused : PluginAccess::unknown;
  }
  return PluginAccess::unknown;
}

std::string plugin_refusal(std::string_view command, PluginAccess access) {
  switch (access) {
    case PluginAccess::refused:
      return "Command " + std::string(command) + " not allowed by ACL";
    // `runs` needs no failure text of its own and shares the not-found one. With no default case,
    // a compiler can warn when a new enumerator is left out.
    case PluginAccess::runs:
    case PluginAccess::unknown:
      break;
  }
  return commands::not_found_text(command);
}

bool is_own_page(std::string_view uri, std::string_view origin) {
  return uri == origin || (uri.starts_with(origin) && uri.size() > origin.size() && uri[origin.size()] == '/');
}

bool grants_media_capture(std::string_view page_uri, std::string_view origin, bool audio, bool video) {
  // A request for both devices is refused as a whole, not cut down to the microphone, and one that
  // names neither is refused as well.
  return audio && !video && is_own_page(page_uri, origin);
}

}  // namespace orlumi::desktop
