#pragma once
// The application context: the product, its one window, the security policy
// and the embedded interface. Fixed when the program is built; built once at
// start-up and never changed.

#include <string>
#include <string_view>

#include "orlumi/desktop/asset_table.hpp"

namespace orlumi::desktop {

/// The scheme and host the interface is served under: "orlumi://localhost/".
inline constexpr std::string_view kScheme = "orlumi";
inline constexpr std::string_view kOrigin = "orlumi://localhost";

/// The main window and its web view.
struct WindowSpec {
  std::string label;
  /// The start page, an application page served from the asset table.
  std::string url;
  std::string title;
  double width = 0;
  double height = 0;
  double min_width = 0;
  double min_height = 0;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool focus = true;
  bool visible = true;
  bool center = false;
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  /// Normal storage: local storage survives restarts.
  bool incognito = false;
  /// Keyboard shortcuts never zoom the page.
  bool zoom_hotkeys = false;
  /// The web view's own file-drop handling stays on.
  bool drag_drop = true;
};

/// Everything the shell needs to open the window and serve the interface.
struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string description;
  WindowSpec window;
  /// The configured content security policy; each served page gets it
  /// completed with the script hashes of the asset table.
  std::string content_security_policy;
  const AssetTable* assets = nullptr;
};

/// Builds the context around the embedded asset table. Cannot fail.
AppContext app_context(const AssetTable& assets);

}  // namespace orlumi::desktop
