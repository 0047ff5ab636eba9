#include "key_order.hpp"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "orlumi/core/json.hpp"

namespace orlumi::desktop {

namespace {

// A key and the modifiers held with it, as an accelerator is matched.
struct Accelerator {
  guint key = 0;
  GdkModifierType modifiers{};
  bool operator==(const Accelerator&) const = default;
};

// What the window keeps for its accelerators; lives as long as the window.
struct KeyOrder {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  PageTakesKeys page_takes_keys;
  /// The accelerators sent through the page, in the order of the script's list.
  std::vector<Accelerator> routed;
  /// Those pressed and sent on, not yet arrived in the page; oldest first.
  std::deque<Accelerator> held;
};

constexpr const char* kStateKey = "orlumi-key-order";
// The page's channel for "this accelerator of the list arrived".
constexpr const char* kChannel = "orlumiAccelerator";

}  // namespace

static GdkModifierType significant(guint state) {
  return static_cast<GdkModifierType>(state & static_cast<guint>(gtk_accelerator_get_default_mod_mask()));
}

// The character a key types, as the page's key events name it; empty for a
// key that types none (the accelerator then stays the window's alone).
static std::string character_of(guint key) {
  const gunichar character = gdk_keyval_to_unicode(key);
  if (character == 0 || !g_unichar_isgraph(character)) {
    return "";
  }
  char text[8] = {};
  g_unichar_to_utf8(character, text);
  return text;
}

// The first key listener of the page (it runs before the page's own script):
// an accelerator's key that reaches the page is kept from everything else in
// it and reported to the window. Keys made up by a script are not the user's
// and pass on.
static std::string guard_script(const std::vector<Accelerator>& routed) {
  json::Json keys = json::Json::array();
  for (const Accelerator& accelerator : routed) {
    keys.push_back({{"key", character_of(accelerator.key)},
                    {"ctrl", (accelerator.modifiers & GDK_CONTROL_MASK) != 0},
                    {"shift", (accelerator.modifiers & GDK_SHIFT_MASK) != 0},
                    {"alt", (accelerator.modifiers & GDK_MOD1_MASK) != 0}});
  }
  return "(() => {\n"
         "  const keys = " + json::to_text(keys) + ";\n"
         "  const channel = window.webkit.messageHandlers." + kChannel + ";\n"
         "  const find = (event) => keys.findIndex((key) => key.key === event.key.toLowerCase() &&\n"
         "    key.ctrl === event.ctrlKey && key.shift === event.shiftKey && key.alt === event.altKey && !event.metaKey);\n"
         "  for (const type of [\"keydown\", \"keypress\"]) {\n"
         "    window.addEventListener(type, (event) => {\n"
         "      const index = event.isTrusted ? find(event) : -1;\n"
         "      if (index < 0) return;\n"
         "      event.preventDefault();\n"
         "      event.stopImmediatePropagation();\n"
         "      if (type === \"keydown\") channel.postMessage(index);\n"
         "    }, true);\n"
         "  }\n"
         "})();\n";
}

// Runs the oldest held accelerator that is `arrived`, dropping any held before
// it (their keys never reached the page); nothing when none is held, so the
// page cannot run the window's menu by itself.
static void run_arrived(KeyOrder& order, const Accelerator& arrived) {
  const auto found = std::find(order.held.begin(), order.held.end(), arrived);
  if (found == order.held.end()) {
    return;
  }
  order.held.erase(order.held.begin(), found + 1);
  gtk_accel_groups_activate(G_OBJECT(order.window), arrived.key, arrived.modifiers);
}

static void on_arrived(WebKitUserContentManager* /*manager*/, WebKitJavascriptResult* result, gpointer data) {
  auto* order = static_cast<KeyOrder*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_number(value)) {
    return;
  }
  const gint32 index = jsc_value_to_int32(value);
  if (index >= 0 && static_cast<std::size_t>(index) < order->routed.size()) {
    run_arrived(*order, order->routed[static_cast<std::size_t>(index)]);
  }
}

// Runs before the window's own handling, which would run an accelerator at once.
static gboolean on_key_press(GtkWidget* /*window*/, GdkEventKey* event, gpointer data) {
  auto* order = static_cast<KeyOrder*>(data);
  const Accelerator pressed{gdk_keyval_to_lower(event->keyval), significant(event->state)};
  if (std::find(order->routed.begin(), order->routed.end(), pressed) == order->routed.end() ||
      gtk_window_get_focus(order->window) != GTK_WIDGET(order->view) || !order->page_takes_keys()) {
    return FALSE;
  }
  order->held.push_back(pressed);
  if (gtk_window_propagate_key_event(order->window, event)) {
    return TRUE;
  }
  // The view did not take it: the accelerator runs now.
  order->held.pop_back();
  return FALSE;
}

static gboolean collect_accelerator(GtkAccelKey* key, GClosure* /*closure*/, gpointer data) {
  const Accelerator accelerator{gdk_keyval_to_lower(key->accel_key), significant(key->accel_mods)};
  auto* routed = static_cast<std::vector<Accelerator>*>(data);
  if (!character_of(accelerator.key).empty() && std::find(routed->begin(), routed->end(), accelerator) == routed->end()) {
    routed->push_back(accelerator);
  }
  return FALSE;  // on to the next
}

bool order_accelerators_after_typed_keys(GtkWindow* window, WebKitWebView* view, WebKitUserContentManager* content,
                                         GtkAccelGroup* accel, PageTakesKeys page_takes_keys) {
  auto* order = new KeyOrder{window, view, std::move(page_takes_keys), {}, {}};
  g_object_set_data_full(G_OBJECT(window), kStateKey, order, [](gpointer owned) { delete static_cast<KeyOrder*>(owned); });
  gtk_accel_group_find(accel, collect_accelerator, &order->routed);

  const std::string signal = std::string("script-message-received::") + kChannel;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_arrived), order);
  if (!webkit_user_content_manager_register_script_message_handler(content, kChannel)) {
    return false;
  }
  const std::string source = guard_script(order->routed);
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), order);
  return true;
}

void release_held_accelerators(GtkWindow* window) {
  auto* order = static_cast<KeyOrder*>(g_object_get_data(G_OBJECT(window), kStateKey));
  if (order == nullptr) {
    return;
  }
  const std::deque<Accelerator> held = std::exchange(order->held, {});
  for (const Accelerator& accelerator : held) {
    gtk_accel_groups_activate(G_OBJECT(window), accelerator.key, accelerator.modifiers);
  }
}

}  // namespace orlumi::desktop
