#pragma once
// The page's side of the command channel, shared by the window and the
// headless bridge's web mode: both only carry texts in and out.
//
// A request is the JSON text of {"cmd", "args"}. Its answer is an envelope
// {"ok": true, "value": ...} or {"ok": false, "error": "text"}; when the call
// passed channels, "channels" maps each channel id to the number of messages
// sent on it before the answer, so the page can wait for them.
//
// Pushes to the page: {"channel": id, "message": ...} for a channel message,
// {"event": name, "payload": ..., "listeners": [handler ids]} for an event.
//
// Calls named "plugin:..." are the shell's own operations (dialogs and event
// listening, see permissions.hpp); every other name goes to the dispatcher.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/commands/dispatcher.hpp"
#include "orlumi/commands/states.hpp"
#include "orlumi/core/json.hpp"
#include "orlumi/desktop/dialogs.hpp"

namespace orlumi::desktop {

/// Delivers one push to the page. Never called twice at once; calls arrive in
/// the order the pushes were made.
using PushFn = std::function<void(json::Json push)>;

/// Delivers one answer envelope. Called exactly once per request, possibly
/// from a task's thread, never at the same time as a push.
using ReplyFn = std::function<void(json::Json envelope)>;

/// Closes the window (and so ends the program); the page calls it once it has
/// settled its unsaved notes.
using CloseWindowFn = std::function<void()>;

/// Hands a call to the commands: `commands::invoke_handler`, or a stand-in in tests.
using Dispatcher = std::function<bool(commands::AppStates&, commands::Runtime&, commands::Call)>;

class ShellSession {
 public:
  /// `ai_services` are where the AI commands reach their services (the
  /// defaults but in tests).
  ShellSession(commands::AppStates& states, DialogHost dialogs, PushFn push,
               Dispatcher dispatcher = commands::invoke_handler, ai::ServiceAddresses ai_services = {});
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;
  /// Waits for every running task to answer.
  ~ShellSession();

  /// Handles one request text from the page. Commands reach the dispatcher
  /// one at a time, whatever thread calls this.
  void handle(std::string_view request, ReplyFn reply);

  /// Sends an event to every handler registered for it (nothing when none
  /// is); false when none is.
  bool emit(std::string_view event, const json::Json& payload);

  /// How "plugin:window|destroy" closes the window. Without one (the bridge)
  /// that call fails.
  void set_close_window(CloseWindowFn close_window);

  /// Forgets every event handler (the page that registered them is gone).
  void reset_listeners();

  /// A menu item was chosen: "about", "settings" and "help" send their
  /// events, "quit" is a close request.
  void menu_event(std::string_view item_id);

  /// The user asked to quit or to close the window: the page is sent
  /// "close-requested", and closes the window itself once its unsaved notes
  /// are saved or discarded. False when the page does not listen for it, and
  /// so cannot answer: the shell then closes at once.
  bool request_close();

  /// An open-document request: each local file URL becomes the pending file
  /// and is announced as "open-file".
  void open_request(const std::vector<std::string>& urls);

 private:
  struct Listener {
    std::uint64_t id;
    std::string event;
    std::uint64_t handler;
  };

  void handle_plugin(const std::string& name, const json::Json& args, const ReplyFn& reply);
  void send_channel(std::uint32_t channel, const json::Json& message);
  /// Answers a call, listing the messages sent on `channels` before it.
  void answer(const ReplyFn& reply, const std::vector<std::uint32_t>& channels, bool ok, json::Json value);

  commands::AppStates& m_states;
  DialogHost m_dialogs;
  PushFn m_push;
  Dispatcher m_dispatcher;
  CloseWindowFn m_close_window;
  /// Held while the dispatcher runs a call: commands run one at a time.
  std::mutex m_dispatch;
  /// Held for every push and answer, so that they leave in order.
  std::mutex m_out;
  std::map<std::uint32_t, std::uint64_t> m_channel_counts;
  std::vector<Listener> m_listeners;
  std::uint64_t m_next_listener = 1;
  /// Last: destroyed first, so that tasks finish while the rest still exists.
  commands::Runtime m_runtime;
};

}  // namespace orlumi::desktop
