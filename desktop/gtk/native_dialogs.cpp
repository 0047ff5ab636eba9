/*
 * Shows GTK file and message dialogs without blocking and reports each result as JSON through a
 * callback. Every dialog gets a heap-allocated Pending that carries the callback from the show
 * function to the response handler, which calls it, deletes the Pending and then lets go of the
 * dialog. File dialogs answer with a path, an array of paths or null; message dialogs answer with
 * a boolean. The functions that show a dialog return at once, so the answer arrives later from the
 * main loop.
 */
#include "native_dialogs.hpp"

#include <string>

namespace orlumi::desktop {

using json::Json;

namespace {

// Created when a dialog is shown and deleted by its response handler after `done` has been called.
struct Pending {
  DialogDone done;
  bool multiple = false;
};

}  // namespace

// The chooser takes over each filter's floating reference, so nothing is released here.
static void add_filters(GtkFileChooser* chooser, const std::vector<DialogFilter>& filters) {
  for (const DialogFilter& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      // Patterns are case-sensitive; "*" alone stands for every file.
      if (extension == "*") {
        gtk_file_filter_add_pattern(gtk_filter, "*");
        continue;
      }
      // Each letter becomes a two-case class so that either case matches: "mp3" gives
      // "*.[mM][pP]3". Characters without case, such as digits, are copied as they are.
      std::string pattern = "*.";
      for (const char c : extension) {
        const auto lower = static_cast<char>(g_ascii_tolower(c));
        const auto upper = static_cast<char>(g_ascii_toupper(c));
        if (lower == upper) {
          pattern += c;
        } else {
          pattern += '[';
          pattern += lower;
          pattern += upper;
          pattern += ']';
        }
      }
      gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
}

// The shape of the answer follows `multiple`, not the number chosen: with it, even one file comes
// back as an array; without it, the path is a plain string. Null means that no usable path was
// chosen.
static Json chosen_paths(GtkFileChooser* chooser, bool multiple) {
  GSList* files = gtk_file_chooser_get_files(chooser);
  Json paths = Json::array();
  for (GSList* item = files; item != nullptr; item = item->next) {
    gchar* path = g_file_get_path(G_FILE(item->data));
    // A file with no local path, such as one on some remote locations, gives null here and is left
    // out of the answer.
    if (path != nullptr) {
      paths.push_back(std::string(path));
      g_free(path);
    }
  }
  g_slist_free_full(files, g_object_unref);
  if (paths.empty()) {
    return nullptr;
  }
  return multiple ? paths : paths[0];
}

// Anything but an accepted response, including cancelling or closing the dialog, answers null. The
// native dialog is not a widget, so it is released by dropping the reference taken at creation.
static void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  Json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    answer = chosen_paths(GTK_FILE_CHOOSER(dialog), pending->multiple);
  }
  pending->done(std::move(answer));
  delete pending;
  g_object_unref(dialog);
}

static void show_file_dialog(GtkWindow* parent, GtkFileChooserAction action, const FileDialogOptions& options,
                             DialogDone done) {
  const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  const char* title = options.title ? options.title->c_str() : (saving ? "Save" : "Open");
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title, parent, action, saving ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // Saving always names one file, so a request for several is ignored there; Pending is given the
  // same condition to keep the answer's shape in step.
  gtk_file_chooser_set_select_multiple(chooser, options.multiple && !saving);
  add_filters(chooser, options.filters);
  if (saving) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  }
  if (options.default_path && !options.default_path->empty()) {
    const std::string& path = *options.default_path;
    gchar* folder = g_path_get_dirname(path.c_str());
    gchar* name = g_path_get_basename(path.c_str());
    // For saving, "/home/notes/a.md" opens the folder "/home/notes" with "a.md" filled in; for
    // opening, the whole path is used as the folder. A relative path sets no folder, but when
    // saving its last part is still offered as the name.
    if (g_path_is_absolute(path.c_str())) {
      gtk_file_chooser_set_current_folder(chooser, saving ? folder : path.c_str());
    }
    if (saving) {
      gtk_file_chooser_set_current_name(chooser, name);
    }
    g_free(folder);
    g_free(name);
  }
  auto* pending = new Pending{std::move(done), options.multiple && !saving};
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// Only OK and Yes answer true; Cancel, No and closing the dialog's window all answer false.
static void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  pending->done(Json(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES));
  delete pending;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

static void show_message(GtkWindow* parent, const MessageOptions& options, DialogDone done) {
  GtkMessageType type = GTK_MESSAGE_INFO;
  switch (options.kind) {
    case MessageKind::info:
      break;
    case MessageKind::warning:
      type = GTK_MESSAGE_WARNING;
      break;
    case MessageKind::error:
      type = GTK_MESSAGE_ERROR;
      break;
  }
  GtkButtonsType buttons = GTK_BUTTONS_OK;
  switch (options.buttons) {
    case MessageButtons::ok:
      break;
    case MessageButtons::ok_cancel:
      buttons = GTK_BUTTONS_OK_CANCEL;
      break;
    case MessageButtons::yes_no:
      buttons = GTK_BUTTONS_YES_NO;
      break;
  }
  // "%s" keeps the page's text from being read as a format.
  const auto flags = static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);
  GtkWidget* dialog = gtk_message_dialog_new(parent, flags, type, buttons, "%s", options.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), options.title ? options.title->c_str() : "Orlumi");
  // The `multiple` flag has no meaning for a message and is not read by its response handler.
  auto* pending = new Pending{std::move(done), false};
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), pending);
  gtk_widget_show(dialog);
}

// Takes the address of the window pointer because the program sets up the dialogs before the
// window is built. Each call reads the pointer afresh, so the variable it points to must outlive
// the returned host.
DialogHost native_dialogs(GtkWindow* const* parent) {
  return {
      [parent](FileDialogOptions options, DialogDone done) {
        // Choosing folders shares the open path, so `multiple` and the default path work there as
        // they do for files.
        show_file_dialog(*parent,
                         options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
                         options, std::move(done));
      },
      [parent](FileDialogOptions options, DialogDone done) {
        show_file_dialog(*parent, GTK_FILE_CHOOSER_ACTION_SAVE, options, std::move(done));
      },
      [parent](MessageOptions options, DialogDone done) { show_message(*parent, options, std::move(done)); },
  };
}

}  // namespace orlumi::desktop
