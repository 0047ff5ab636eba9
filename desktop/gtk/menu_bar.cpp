/*
 * Turns the menu description into GTK widgets and carries out what the user picks. Each entry
 * becomes an item with its own heap-allocated context, and a single "activate" handler reads the
 * action from it, whether the item was clicked or its bound accelerator pressed. Program items
 * pass their id to the caller's handler, while the others act on the window or send an editing
 * command to the web view. An accelerator that cannot be parsed fails the whole build, so no
 * partial menu is returned.
 */
#include "menu_bar.hpp"

#include <string>

#include "orlumi/desktop/app_menu.hpp"

namespace orlumi::desktop {

namespace {

// Owned by its item's signal connection. The id and handler are copies, so the item does not
// depend on the description or on the caller's function object staying alive.
struct ItemContext {
  GtkWindow* window;
  WebKitWebView* view;
  MenuAction action;
  std::string id;
  MenuEventHandler handler;
};

// The platform's text and keys for a predefined item. `bound` keys are real
// accelerators; the others are only shown, so that the editor in the page
// keeps its own undo, redo and clipboard keys.
struct Predefined {
  const char* text;
  const char* accelerator;
  bool bound;
};

// Gives empty text for program items and separators: make_item takes a program item's text from
// its description and returns a separator before asking here. An empty accelerator means the item
// shows no key.
Predefined predefined(MenuAction action) {
  switch (action) {
    case MenuAction::hide:
      return {"Hide Orlumi", "", false};
    case MenuAction::quit:
      return {"Quit Orlumi", "Ctrl+Q", true};
    case MenuAction::undo:
      return {"Undo", "Ctrl+Z", false};
    case MenuAction::redo:
      return {"Redo", "Ctrl+Shift+Z", false};
    case MenuAction::cut:
      return {"Cut", "Ctrl+X", false};
    case MenuAction::copy:
      return {"Copy", "Ctrl+C", false};
    case MenuAction::paste:
      return {"Paste", "Ctrl+V", false};
    case MenuAction::select_all:
      return {"Select All", "Ctrl+A", false};
    case MenuAction::minimize:
      return {"Minimize", "", false};
    case MenuAction::close_window:
      return {"Close Window", "Ctrl+W", true};
    case MenuAction::program:
    case MenuAction::separator:
      break;
  }
  return {"", "", false};
}

}  // namespace

// Peels modifiers off the front until one part is left, which is the key. "Ctrl+Shift+Z" gives the
// key z with Control and Shift; "Ctrl++" gives the plus key with Control. Empty text, a trailing
// "+" as in "Ctrl+", an unknown modifier and an unknown key name all give false, and by then the
// outputs may have been partly written.
bool parse_accelerator(std::string_view text, guint& key, GdkModifierType& modifiers) {
  key = 0;
  modifiers = static_cast<GdkModifierType>(0);
  while (!text.empty()) {
    // The last part is the key, which may itself be "+".
    const auto plus = text.size() > 1 ? text.find('+') : std::string_view::npos;
    const std::string_view part = text.substr(0, plus);
    text = plus == std::string_view::npos ? std::string_view{} : text.substr(plus + 1);
    if (plus == std::string_view::npos) {
      if (part.size() == 1) {
        // Lowercased because Shift is carried as a modifier, not by the letter's case;
        // key_order.cpp lowers key values in the same way before comparing them.
        key = gdk_unicode_to_keyval(static_cast<guint32>(g_ascii_tolower(part[0])));
      } else {
        key = gdk_keyval_from_name(std::string(part).c_str());
      }
    } else if (part == "CmdOrCtrl" || part == "CommandOrControl" || part == "Ctrl" || part == "Control" ||
               part == "Cmd" || part == "Command") {
      modifiers = static_cast<GdkModifierType>(modifiers | GDK_CONTROL_MASK);
    } else if (part == "Shift") {
      modifiers = static_cast<GdkModifierType>(modifiers | GDK_SHIFT_MASK);
    } else if (part == "Alt" || part == "Option") {
      modifiers = static_cast<GdkModifierType>(modifiers | GDK_MOD1_MASK);
    } else {
      return false;
    }
  }
  // gdk_keyval_from_name answers GDK_KEY_VoidSymbol for a name it does not know, while zero means
  // no key part was reached.
  return key != 0 && key != GDK_KEY_VoidSymbol;
}

static void on_activate(GtkMenuItem* /*item*/, gpointer data) {
  const auto* context = static_cast<const ItemContext*>(data);
  // Editing commands go to the web view, which applies them to whatever is focused or selected in
  // the page.
  const auto edit = [context](const char* command) {
    webkit_web_view_execute_editing_command(context->view, command);
  };
  switch (context->action) {
    case MenuAction::program:
      context->handler(context->id);
      break;
    case MenuAction::hide:
    case MenuAction::minimize:
      gtk_window_iconify(context->window);
      break;
    case MenuAction::quit:
    case MenuAction::close_window:
      // One window: quitting is closing it, which asks the page first
      // whether unsaved notes are to be saved.
      gtk_window_close(context->window);
      break;
    case MenuAction::undo:
      edit(WEBKIT_EDITING_COMMAND_UNDO);
      break;
    case MenuAction::redo:
      edit(WEBKIT_EDITING_COMMAND_REDO);
      break;
    case MenuAction::cut:
      edit(WEBKIT_EDITING_COMMAND_CUT);
      break;
    case MenuAction::copy:
      edit(WEBKIT_EDITING_COMMAND_COPY);
      break;
    case MenuAction::paste:
      edit(WEBKIT_EDITING_COMMAND_PASTE);
      break;
    case MenuAction::select_all:
      edit(WEBKIT_EDITING_COMMAND_SELECT_ALL);
      break;
    case MenuAction::separator:
      break;
  }
}

// GLib calls this when the signal connection goes away, normally together with the item.
static void free_context(gpointer data, GClosure* /*closure*/) { delete static_cast<ItemContext*>(data); }

// Returns an item that is not yet in any menu; build_app_menu appends it, and the menu then takes
// over its floating reference.
static Expected<GtkWidget*> make_item(const MenuItemSpec& spec, GtkWindow* window, WebKitWebView* view,
                                      GtkAccelGroup* accel, const MenuEventHandler& handler) {
  if (spec.action == MenuAction::separator) {
    return gtk_separator_menu_item_new();
  }
  const Predefined platform = predefined(spec.action);
  const bool program = spec.action == MenuAction::program;
  const std::string text = program ? std::string(spec.text) : platform.text;
  const std::string_view accelerator = program ? spec.accelerator : std::string_view(platform.accelerator);
  const bool bound = program || platform.bound;

  GtkWidget* item = gtk_menu_item_new_with_label(text.c_str());
  if (!accelerator.empty()) {
    guint key = 0;
    GdkModifierType modifiers{};
    if (!parse_accelerator(accelerator, key, modifiers)) {
      gtk_widget_destroy(item);
      return unexpected("invalid accelerator " + std::string(accelerator) + " for " + text);
    }
    if (bound) {
      // Puts the key in the accelerator group, so pressing it activates the item with its menu
      // closed; order_accelerators_after_typed_keys later collects its keys from such a group.
      gtk_widget_add_accelerator(item, "activate", accel, key, modifiers, GTK_ACCEL_VISIBLE);
    } else {
      // Only the label changes: the group never learns of the key, so a press of Ctrl+Z is left to
      // the page.
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), key, modifiers);
    }
  }
  auto* context = new ItemContext{window, view, spec.action, std::string(spec.id), handler};
  g_signal_connect_data(item, "activate", G_CALLBACK(on_activate), context, free_context, static_cast<GConnectFlags>(0));
  return item;
}

// Fills `accel` but does not attach it to the window, which is left to the caller.
Expected<GtkWidget*> build_app_menu(GtkWindow* window, WebKitWebView* view, GtkAccelGroup* accel,
                                    MenuEventHandler handle_menu_event) {
  GtkWidget* bar = gtk_menu_bar_new();
  for (const SubmenuSpec& submenu : app_menu_spec()) {
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(menu), accel);
    for (const MenuItemSpec& spec : submenu.items) {
      auto item = make_item(spec, window, view, accel, handle_menu_event);
      if (!item) {
        // This menu is not yet attached to the bar, so destroying the bar alone would miss it;
        // submenus finished earlier hang from their titles in the bar.
        gtk_widget_destroy(menu);
        gtk_widget_destroy(bar);
        return unexpected(std::move(item).error());
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), *item);
    }
    GtkWidget* title = gtk_menu_item_new_with_label(std::string(submenu.title).c_str());
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), title);
  }
  return bar;
}

}  // namespace orlumi::desktop
