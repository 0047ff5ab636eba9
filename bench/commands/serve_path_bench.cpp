// A recording handed to the back end, as block playback hands it: a 60-second
// WAV (5.3 MB) as a play_audio request of about 19 MB of JSON (its bytes an
// array of numbers). Timed three ways, best of several warm runs each, in turn:
//
//   web mode   `orlumi-bridge --serve`: one connection, the request POSTed to
//              /invoke, the answer read to the end of the connection;
//   stdio      `orlumi-bridge --stdio`: the request line written, the answer
//              line read;
//   in process the request text parsed and the command run in this process,
//              as both modes do once the text has arrived: the decoding they
//              share, beside which the rest is each mode's own carrying.
//
// The goal is the back end's answer within 0.4 s through either mode.

#include <cstdio>
#include <random>
#include <string>

#include "../support/in_process_shell.hpp"
#include "../support/process.hpp"
#include "../support/serve_process.hpp"

namespace {

void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// A 16-bit stereo WAV at 44,100 Hz of `seconds`, its samples noise: every
// byte value is as likely as in real sound, so the JSON is as long.
std::string noise_wav(int seconds) {
  const std::uint32_t data_size = 44'100U * 4U * static_cast<std::uint32_t>(seconds);
  std::string wav = "RIFF";
  put_le(wav, 36 + data_size, 4);
  wav += "WAVEfmt ";
  put_le(wav, 16, 4);
  put_le(wav, 1, 2);
  put_le(wav, 2, 2);
  put_le(wav, 44'100, 4);
  put_le(wav, 44'100 * 4, 4);
  put_le(wav, 4, 2);
  put_le(wav, 16, 2);
  wav += "data";
  put_le(wav, data_size, 4);
  std::mt19937 random(7);
  for (std::uint32_t i = 0; i < data_size; ++i) {
    wav += static_cast<char>(random() & 0xFF);
  }
  return wav;
}

// The request as the page writes it: {"cmd":"play_audio","args":{"bytes":[...]}}.
std::string play_request(const std::string& wav) {
  std::string text = R"({"cmd":"play_audio","args":{"bytes":[)";
  for (std::size_t i = 0; i < wav.size(); ++i) {
    if (i > 0) {
      text += ',';
    }
    text += std::to_string(static_cast<unsigned char>(wav[i]));
  }
  return text + "]}}";
}

void figure(const char* what, double ms) { std::printf("%-58s %8.1f ms\n", what, ms); }

void goal(const char* what, double seconds, double most) {
  std::printf("%-58s %8.2f s   (goal <= %.1f s): %s\n", what, seconds, most, seconds <= most ? "met" : "MISSED");
}

}  // namespace

int main() {
  const std::string request = play_request(noise_wav(30));
  const std::string line = R"({"id":1,)" + request.substr(1) + "\n";
  std::printf("play_audio of a 5.3 MB WAV: %.1f MB of JSON\n", static_cast<double>(request.size()) / 1e6);

  orlumi::bench::ServeProcess serve(ORLUMI_BRIDGE_PATH);
  orlumi::bench::BridgeProcess stdio(ORLUMI_BRIDGE_PATH);
  if (!serve.started() || !stdio.started()) {
    std::printf("the bridge could not be started: no figures\n");
    return 0;
  }
  orlumi::bench::InProcessShell shell;
  std::string_view serve_answer;
  std::string_view stdio_answer;
  const auto times = orlumi::bench::interleaved_best_ms({
      [&] { serve.ask(request, serve_answer); },
      [&] { stdio.ask(line, stdio_answer); },
      [&] { shell.serve(request); },
  });
  if (!serve_answer.ends_with(R"({"ok":true,"value":null})") ||
      stdio_answer != "{\"id\":1,\"ok\":true,\"value\":null}\n" ||
      shell.serve(request) != R"({"id":1,"ok":true,"value":null})") {
    std::printf("unexpected answers:\n  %.*s\n  %.*s\n", static_cast<int>(serve_answer.size()), serve_answer.data(),
                static_cast<int>(stdio_answer.size()), stdio_answer.data());
    return 1;
  }
  figure("web mode: play_audio request, 19 MB", times[0]);
  figure("stdio: play_audio request, 19 MB", times[1]);
  figure("in process: request parsed and run (shared by both)", times[2]);
  figure("web mode's own carrying (web mode - in process)", times[0] - times[2]);
  figure("stdio's own carrying (stdio - in process)", times[1] - times[2]);
  goal("back end's answer through the web mode, 19 MB", times[0] / 1e3, 0.4);
  goal("back end's answer through stdio, 19 MB", times[1] / 1e3, 0.4);
  return 0;
}
