#pragma once
// The open, save and message dialogs, shown with GTK over the main window.

#include <gtk/gtk.h>

#include "orlumi/desktop/dialogs.hpp"

namespace orlumi::desktop {

/// Dialogs shown over `*parent` (read when a dialog opens; may still be null
/// when the host is made).
DialogHost native_dialogs(GtkWindow* const* parent);

}  // namespace orlumi::desktop
