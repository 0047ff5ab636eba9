/*
 * Answers JSON requests from a stream one line at a time, sending all output through a single
 * locked writer. run_stdio skips blank lines and hands the rest to serve_line, which handles open
 * and menu requests on the spot and passes commands on with a callback that writes the answer. A
 * task may use that callback later from another thread, so answers need not follow the order of
 * requests; the id ties each to its own.
 */
#include "stdio_mode.hpp"

#include <mutex>

#include "orlumi/commands/dispatcher.hpp"
#include "orlumi/commands/events.hpp"
#include "orlumi/commands/pending.hpp"
#include "orlumi/commands/request.hpp"

namespace orlumi::bridge {

using json::Json;

namespace {

// One JSON line at a time: answers come from the reading thread and from
// tasks, and a task's channel messages must stay ahead of its answer.
class LineWriter {
 public:
  explicit LineWriter(std::ostream& out) : m_out(out) {}
  void write(const Json& line) {
    // Held until the newline is flushed: a line goes out in several pieces, and another thread's
    // pieces could otherwise land between them.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Written piece by piece: an answer carrying a whole page is not copied whole.
    json::write_text(line, [this](std::string_view piece) {
      m_out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    });
    m_out << '\n';
    m_out.flush();
  }

 private:
  std::mutex m_mutex;
  std::ostream& m_out;
};

}  // namespace

// `ok` also picks the key of the payload: id 7 with false and "x" gives id 7, ok false, error "x";
// with true the text would stand under value.
static Json answer_line(const Json& id, bool ok, Json value) {
  Json line = {{"id", id}, {"ok", ok}};
  line[ok ? "value" : "error"] = std::move(value);
  return line;
}

static void serve_line(const std::string& text, LineWriter& writer, commands::AppStates& states,
                       commands::Runtime& runtime) {
  auto request = commands::parse_request(text);
  if (!request || !request->is_object()) {
    writer.write(answer_line(nullptr, false, "invalid request: " + (request ? std::string("not an object") : request.error())));
    return;
  }
  const Json id = request->value("id", Json(nullptr));
  const auto emit = [&writer](std::string_view event, Json payload) {
    writer.write({{"event", event}, {"payload", std::move(payload)}});
  };

  if (request->contains("open")) {
    // An open-document request of the operating system, as the window receives it.
    std::vector<std::string> urls;
    for (const Json& url : (*request)["open"]) {
      if (url.is_string()) {
        urls.push_back(url.get<std::string>());
      }
    }
    commands::handle_open_request(states.pending, urls,
                                  [&](const std::string& path) { emit(commands::kEventOpenFile, path); });
    writer.write(answer_line(id, true, nullptr));
    return;
  }
  if (request->contains("menu")) {
    const Json& item = (*request)["menu"];
    // An unknown or non-text item emits no event and is still answered as ok.
    if (item.is_string()) {
      if (const auto event = commands::menu_event_for(item.get<std::string>())) {
        emit(*event, nullptr);
      }
    }
    writer.write(answer_line(id, true, nullptr));
    return;
  }

  const Json& name = (*request)["cmd"];
  if (!name.is_string()) {
    writer.write(answer_line(id, false, "invalid request: `cmd` must be a string"));
    return;
  }
  commands::Call call;
  call.name = name.get<std::string>();
  call.args = request->contains("args") ? std::move((*request)["args"]) : Json::object();
  // The id is captured by value because the answer may be written after this function has
  // returned.
  call.answer = [&writer, id](bool ok, Json value) { writer.write(answer_line(id, ok, std::move(value))); };
  // Copied first, since the call is moved away before the not-found text needs its name.
  const std::string command = call.name;
  if (!commands::invoke_handler(states, runtime, std::move(call))) {
    writer.write(answer_line(id, false, commands::not_found_text(command)));
  }
}

int run_stdio(std::istream& in, std::ostream& out, const std::vector<std::string>& launch_arguments,
              const ai::ServiceAddresses& ai_services) {
  // Writer and states are declared before the runtime and so outlive it; tasks still write answers
  // while the runtime is being destroyed.
  LineWriter writer(out);
  commands::AppStates states;
  commands::setup_hook(states.pending, launch_arguments);
  {
    commands::Runtime runtime([&writer](std::uint32_t channel, const Json& message) {
      writer.write({{"channel", channel}, {"message", message}});
    }, ai_services);
    std::string line;
    while (std::getline(in, line)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) {
        continue;
      }
      serve_line(line, writer, states, runtime);
    }
  }  // the runtime waits here for every task to answer
  return 0;
}

}  // namespace orlumi::bridge
