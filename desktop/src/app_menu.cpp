/*
 * Builds the whole menu bar as plain values on each call, so a caller owns its copy and can change
 * it freely.
 */
#include "orlumi/desktop/app_menu.hpp"

namespace orlumi::desktop {

std::vector<SubmenuSpec> app_menu_spec() {
  const MenuItemSpec separator{MenuAction::separator, {}, {}, {}};
  // The titles, ids and texts are views of string literals, which live as long as the program, so
  // the result stays valid after `separator` and the other locals are gone.
  return {
      {"Orlumi",
       {
           {MenuAction::program, "about", "About Orlumi", {}},
           separator,
           {MenuAction::program, "settings", "Settings\u2026", "CmdOrCtrl+,"},
           separator,
           {MenuAction::hide, {}, {}, {}},
           {MenuAction::quit, {}, {}, {}},
       }},
      {"Edit",
       {
           {MenuAction::undo, {}, {}, {}},
           {MenuAction::redo, {}, {}, {}},
           separator,
           {MenuAction::cut, {}, {}, {}},
           {MenuAction::copy, {}, {}, {}},
           {MenuAction::paste, {}, {}, {}},
           {MenuAction::select_all, {}, {}, {}},
       }},
      {"Window",
       {
           {MenuAction::minimize, {}, {}, {}},
           {MenuAction::close_window, {}, {}, {}},
       }},
      {"Help",
       {
           {MenuAction::program, "help", "Orlumi Help", {}},
       }},
  };
}

}  // namespace orlumi::desktop
