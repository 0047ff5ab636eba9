#pragma once
// The application menu as a GTK menu bar.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string_view>

#include "orlumi/core/expected.hpp"

namespace orlumi::desktop {

/// Called with the id of a chosen program item ("about", "settings", "help").
using MenuEventHandler = std::function<void(std::string_view item_id)>;

/// Builds the menu bar of `window` from the menu's description. Program
/// items call `handle_menu_event`; the predefined ones act on the window and
/// on the web view `view` themselves. Keyboard accelerators go to `accel`.
Expected<GtkWidget*> build_app_menu(GtkWindow* window, WebKitWebView* view, GtkAccelGroup* accel,
                                    MenuEventHandler handle_menu_event);

/// Reads an accelerator such as "CmdOrCtrl+," into a key and modifiers; false
/// when it names no key.
bool parse_accelerator(std::string_view text, guint& key, GdkModifierType& modifiers);

}  // namespace orlumi::desktop
