#pragma once
// The main window: a menu bar over the web view that shows the embedded
// interface, served under orlumi://localhost/ and talking to the back end
// through one script message handler.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "main_queue.hpp"
#include "orlumi/core/expected.hpp"
#include "orlumi/desktop/app_context.hpp"
#include "orlumi/desktop/shell_session.hpp"

namespace orlumi::desktop {

/// The window and its web view, once built.
struct ShellWindow {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

/// How the page's pushes reach it: `window.__orlumiPush(push)`, on the main
/// thread, in order. `shell` is read when a push is delivered.
PushFn page_pusher(MainQueue& queue, const ShellWindow& shell);

/// Builds the window of `context` for `app`: menu bar, web view, the custom
/// scheme, the command handler, navigation and permission rules; loads the
/// start page. The context, session and queue must outlive the window.
Expected<ShellWindow> build_main_window(GtkApplication* app, const AppContext& context, ShellSession& session,
                                        MainQueue& queue);

}  // namespace orlumi::desktop
