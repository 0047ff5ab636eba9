#pragma once
// The application menu as data: four submenus with the program's three items
// (About, Settings, Help) among the platform's predefined ones. The window
// builds its menu bar from this once, while the application is built.

#include <string_view>
#include <vector>

namespace orlumi::desktop {

/// What a menu item does.
enum class MenuAction {
  program,  ///< one of the program's items: tells the interface through an event
  separator,
  hide,
  quit,
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
  minimize,
  close_window,
};

/// One item. Program items carry an id, a text and maybe an accelerator
/// ("CmdOrCtrl+,"); predefined items take the platform's text and keys.
struct MenuItemSpec {
  MenuAction action = MenuAction::separator;
  std::string_view id;
  std::string_view text;
  std::string_view accelerator;
};

/// One submenu of the bar.
struct SubmenuSpec {
  std::string_view title;
  std::vector<MenuItemSpec> items;
};

/// The menu bar, submenus in bar order and items top to bottom.
std::vector<SubmenuSpec> app_menu_spec();

}  // namespace orlumi::desktop
