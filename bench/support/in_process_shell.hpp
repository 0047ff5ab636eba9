#pragma once
// A command request served in this process the way the bridge's standard-input
// mode serves it: the request text parsed, the command dispatched, the answer
// line written as JSON text, with the C library's memory set as both programs
// set it at start. The in-process side of the command-path figures.

#include <cstdlib>
#include <string>

#include "orlumi/commands/dispatcher.hpp"
#include "orlumi/commands/request.hpp"
#include "orlumi/core/json.hpp"
#include "orlumi/desktop/large_buffers.hpp"

namespace orlumi::bench {

/// The request line of one command with one string argument.
inline std::string request_line(const char* command, const char* key, const std::string& value) {
  return json::to_text(json::Json{{"id", 1}, {"cmd", command}, {"args", {{key, value}}}}) + "\n";
}

class InProcessShell {
 public:
  InProcessShell() : m_states(before_start()), m_runtime([](std::uint32_t, const json::Json&) {}) {}

  /// Serves one request line; the answer line's text.
  const std::string& serve(const std::string& text) {
    auto request = commands::parse_request(text);
    commands::Call call;
    call.name = (*request)["cmd"].get<std::string>();
    call.args = std::move((*request)["args"]);
    call.answer = [this](bool ok, json::Json value) {
      json::Json line = {{"id", 1}, {"ok", ok}};
      line[ok ? "value" : "error"] = std::move(value);
      m_answer = json::to_text(line);
    };
    commands::invoke_handler(m_states, m_runtime, std::move(call));
    return m_answer;
  }

 private:
  // The states start threads (the audio thread among them): the memory is set
  // before, as the programs set it, and no sound device is wanted here.
  static audio::AudioThreadBody before_start() {
    desktop::reuse_large_buffers();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    return audio::audio_thread;
  }

  commands::AppStates m_states;
  commands::Runtime m_runtime;
  std::string m_answer;
};

}  // namespace orlumi::bench
