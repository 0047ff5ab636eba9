/*
 * Connects the page to the native side. Requests arrive as JSON text in handle, which passes
 * plugin commands to handle_plugin and other commands to the dispatcher; both finish through
 * answer. Events and channel messages go the other way through m_push. The mutex m_out covers
 * replies, pushes, the listener list and the channel counts, while m_dispatch lets one dispatcher
 * call run at a time. Reply and push functions run with m_out held, so they must not call back
 * into methods that take it.
 */
#include "orlumi/desktop/shell_session.hpp"

#include <algorithm>
#include <charconv>

#include "orlumi/commands/events.hpp"
#include "orlumi/commands/pending.hpp"
#include "orlumi/commands/request.hpp"
#include "orlumi/desktop/permissions.hpp"

namespace orlumi::desktop {

using json::Json;

// Messages from the runtime pass through send_channel, so they are counted as they go out.
ShellSession::ShellSession(commands::AppStates& states, DialogHost dialogs, PushFn push, Dispatcher dispatcher,
                           ai::ServiceAddresses ai_services)
    : m_states(states),
      m_dialogs(std::move(dialogs)),
      m_push(std::move(push)),
      m_dispatcher(std::move(dispatcher)),
      m_runtime([this](std::uint32_t channel, const Json& message) { send_channel(channel, message); },
                std::move(ai_services)) {}

ShellSession::~ShellSession() = default;

// The ids of the channels a call passes ("__CHANNEL__:<id>" arguments).
static std::vector<std::uint32_t> channels_of(const Json& args) {
  std::vector<std::uint32_t> ids;
  for (const auto& [key, value] : args.items()) {
    if (!value.is_string()) {
      continue;
    }
    const std::string& text = value.get_ref<const std::string&>();
    if (!text.starts_with(commands::kChannelPrefix)) {
      continue;
    }
    std::uint32_t id = 0;
    const char* first = text.data() + commands::kChannelPrefix.size();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, id);
    // The whole rest must be a number that fits 32 bits: after the prefix, 12 counts, while 12x,
    // an empty rest or 4294967296 is passed over.
    if (error == std::errc() && end == last) {
      ids.push_back(id);
    }
  }
  return ids;
}

void ShellSession::send_channel(std::uint32_t channel, const Json& message) {
  // Count and push share one lock, so the count that answer reads covers just the messages already
  // pushed.
  std::lock_guard<std::mutex> lock(m_out);
  ++m_channel_counts[channel];
  m_push(Json{{"channel", channel}, {"message", message}});
}

// The result goes under value on success and under error on failure. For a call with channels the
// envelope also tells how many messages went out, for example 3 under the key 12; a channel that
// sent none reports 0.
void ShellSession::answer(const ReplyFn& reply, const std::vector<std::uint32_t>& channels, bool ok, Json value) {
  Json envelope = {{"ok", ok}};
  envelope[ok ? "value" : "error"] = std::move(value);
  std::lock_guard<std::mutex> lock(m_out);
  if (!channels.empty()) {
    Json counts = Json::object();
    for (const std::uint32_t id : channels) {
      const auto found = m_channel_counts.find(id);
      counts[std::to_string(id)] = found == m_channel_counts.end() ? 0 : found->second;
      if (found != m_channel_counts.end()) {
        // Dropped once reported, so the map does not keep entries of answered calls.
        m_channel_counts.erase(found);
      }
    }
    envelope["channels"] = std::move(counts);
  }
  reply(std::move(envelope));
}

void ShellSession::handle(std::string_view text, ReplyFn reply) {
  auto request = commands::parse_request(text);
  if (!request || !request->is_object()) {
    answer(reply, {}, false, "invalid request: " + (request ? std::string("not an object") : request.error()));
    return;
  }
  // A missing cmd reads as null here and gets the same refusal as a number would.
  const Json& name = (*request)["cmd"];
  if (!name.is_string()) {
    answer(reply, {}, false, "invalid request: `cmd` must be a string");
    return;
  }
  Json args = request->contains("args") ? std::move((*request)["args"]) : Json::object();
  if (args.is_null()) {
    args = Json::object();
  }
  if (!args.is_object()) {
    answer(reply, {}, false, "invalid request: `args` must be an object");
    return;
  }
  const std::string command = name.get<std::string>();
  if (command.starts_with(kPluginPrefix)) {
    handle_plugin(command, args, reply);
    return;
  }
  // Read before args is moved into the call. The answer closure holds its own copies of the reply
  // and the ids, so it still works after this method has returned, as long as the session exists.
  std::vector<std::uint32_t> channels = channels_of(args);
  commands::Call call;
  call.name = command;
  call.args = std::move(args);
  call.answer = [this, reply, channels](bool ok, Json value) { answer(reply, channels, ok, std::move(value)); };
  bool handled = false;
  {
    std::lock_guard<std::mutex> lock(m_dispatch);
    handled = m_dispatcher(m_states, m_runtime, std::move(call));
  }
  if (!handled) {
    answer(reply, {}, false, commands::not_found_text(command));
  }
}

// Tests the ASCII ranges directly, so the locale plays no part. An empty name fails.
static bool valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
  });
}

static Expected<std::uint64_t> integer_arg(const Json& args, std::string_view key, std::string_view operation) {
  const std::string frame = "invalid args `" + std::string(key) + "` for command `" + std::string(operation) + "`: ";
  const auto found = args.find(key);
  if (found == args.end()) {
    return unexpected(frame + "command " + std::string(operation) + " missing required key " + std::string(key));
  }
  // JSON parsed from text holds 3 as unsigned, but -3 as signed and 3.0 as a float, so those two
  // are refused.
  if (!found->is_number_unsigned()) {
    return unexpected(frame + json::invalid_type(*found, "u64"));
  }
  return found->get<std::uint64_t>();
}

void ShellSession::handle_plugin(const std::string& name, const Json& args, const ReplyFn& reply) {
  const PluginAccess access = plugin_access(name);
  if (access != PluginAccess::runs) {
    answer(reply, {}, false, plugin_refusal(name, access));
    return;
  }
  // plugin:event|listen gives listen, which also names the command in argument errors.
  const std::string operation = name.substr(name.find('|') + 1);
  // Holds its own copy of reply, so a dialog can answer after this method has returned; the
  // session must still exist then.
  const auto done = [this, reply](Expected<Json> outcome) {
    if (outcome) {
      answer(reply, {}, true, std::move(*outcome));
    } else {
      answer(reply, {}, false, std::move(outcome).error());
    }
  };

  if (name == "plugin:dialog|open" || name == "plugin:dialog|save") {
    auto options = decode_file_dialog(args, operation);
    const auto& show = operation == "open" ? m_dialogs.open : m_dialogs.save;
    if (!options) {
      done(unexpected(std::move(options).error()));
    } else if (!show) {
      done(unexpected(std::string("dialogs are not available")));
    } else {
      show(std::move(*options), done);
    }
    return;
  }
  if (name == "plugin:dialog|message") {
    auto options = decode_message(args);
    if (!options) {
      done(unexpected(std::move(options).error()));
    } else if (!m_dialogs.message) {
      done(unexpected(std::string("dialogs are not available")));
    } else {
      m_dialogs.message(std::move(*options), done);
    }
    return;
  }

  if (name == "plugin:window|destroy") {
    if (!m_close_window) {
      done(unexpected(std::string("there is no window to close")));
      return;
    }
    // Answered first: the page hears back before its window goes.
    done(Json(nullptr));
    m_close_window();
    return;
  }

  // What is left is listen or unlisten. A newly permitted command needs its own branch above this
  // point, or it would be handled as one of them.
  const commands::Args decoder(operation, &args);
  auto event = decoder.string("event");
  if (!event) {
    done(unexpected(std::move(event).error()));
    return;
  }
  if (!valid_event_name(*event)) {
    done(unexpected("invalid args `event` for command `" + operation +
                    "`: an event name holds only letters, digits, `-`, `/`, `:` and `_`"));
    return;
  }
  if (operation == "listen") {
    auto handler = integer_arg(args, "handler", operation);
    if (!handler) {
      done(unexpected(std::move(handler).error()));
      return;
    }
    std::uint64_t id = 0;
    {
      // The lock ends before done is called, because answer takes the same mutex and it is not
      // recursive.
      std::lock_guard<std::mutex> lock(m_out);
      id = m_next_listener++;
      m_listeners.push_back({id, *event, *handler});
    }
    done(Json(id));
    return;
  }
  auto event_id = integer_arg(args, "eventId", operation);
  if (!event_id) {
    done(unexpected(std::move(event_id).error()));
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_out);
    // An unknown id removes nothing and still gets a null success. The event name was checked
    // above but plays no part in the match.
    std::erase_if(m_listeners, [&](const Listener& listener) { return listener.id == *event_id; });
  }
  done(Json(nullptr));
}

// Pushes one message that carries the handlers of the matching listeners, not one message per
// listener. False means nothing was pushed.
bool ShellSession::emit(std::string_view event, const Json& payload) {
  std::lock_guard<std::mutex> lock(m_out);
  Json handlers = Json::array();
  for (const Listener& listener : m_listeners) {
    if (listener.event == event) {
      handlers.push_back(listener.handler);
    }
  }
  if (handlers.empty()) {
    return false;  // nobody listens: the event is lost, as a pending file covers
  }
  m_push(Json{{"event", event}, {"payload", payload}, {"listeners", std::move(handlers)}});
  return true;
}

// Until this is set, plugin:window|destroy answers with an error.
void ShellSession::set_close_window(CloseWindowFn close_window) { m_close_window = std::move(close_window); }

// Clears the listeners but not m_next_listener, so old ids are not given out again and a late
// unlisten cannot remove a new listener.
void ShellSession::reset_listeners() {
  std::lock_guard<std::mutex> lock(m_out);
  m_listeners.clear();
}

void ShellSession::menu_event(std::string_view item_id) {
  if (const auto event = commands::menu_event_for(item_id)) {
    emit(*event, nullptr);
  }
}

// False tells the caller that no listener on the page was there to hear the request.
bool ShellSession::request_close() { return emit(commands::kEventCloseRequested, nullptr); }

void ShellSession::open_request(const std::vector<std::string>& urls) {
  commands::handle_open_request(m_states.pending, urls,
                                [this](const std::string& path) { emit(commands::kEventOpenFile, path); });
}

}  // namespace orlumi::desktop
