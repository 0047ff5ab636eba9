#pragma once
// The window's keyboard accelerators (Quit, Close Window, Settings), pressed
// while the page has the keyboard, take effect after the keys typed before
// them. The web view hands keys to the page one at a time, each once the page
// has taken the one before, while GTK runs an accelerator the moment its key
// arrives: without this, Ctrl+Q pressed right after a word asked its question
// before the word's last letters reached the editor, and they were lost.
//
// Such a key is sent on through the web view instead, behind the keys before
// it; a script the window puts in the page ahead of its own keeps the key from
// the page's handlers (the window's menu keeps the key, as it always has) and
// tells the window it arrived, which then runs the accelerator.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

namespace orlumi::desktop {

/// Whether the page can take keys now. Asked before a key is sent through it:
/// false when its process has gone or does not answer (the accelerator then
/// runs at once, as a page that cannot answer never keeps the window open);
/// true once it has been asked to answer, so that one that stops answering is
/// noticed at the next press.
using PageTakesKeys = std::function<bool()>;

/// Routes the accelerators of `accel` that the page's script can recognise
/// through `view`'s page, for `window`. Call once the menu's accelerators are
/// in `accel` and before the page loads; `content` is the view's content manager.
/// False when the page's message channel could not be registered.
bool order_accelerators_after_typed_keys(GtkWindow* window, WebKitWebView* view, WebKitUserContentManager* content,
                                         GtkAccelGroup* accel, PageTakesKeys page_takes_keys);

/// The page's process has gone: the accelerators it still held run now.
void release_held_accelerators(GtkWindow* window);

}  // namespace orlumi::desktop
