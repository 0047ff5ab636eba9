#include "orlumi/testing/bridge_client.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace orlumi::testing_support {

std::string bridge_path() { return ORLUMI_BRIDGE_PATH; }

pid_t spawn_bridge(std::vector<std::string> arguments, int input, int output, const std::optional<RunAs>& run_as) {
  arguments.insert(arguments.begin(), bridge_path());
  std::vector<char*> argv;
  for (auto& text : arguments) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (input >= 0) {
      dup2(input, 0);
    }
    if (output >= 0) {
      dup2(output, 1);
    }
    if (run_as) {
      if (!switch_to(*run_as)) {
        _exit(126);
      }
      // The test user's sound server and home are not this user's to reach.
      setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

BridgeClient::BridgeClient(std::vector<std::string> launch_arguments, std::vector<std::string> options,
                           std::optional<RunAs> run_as) {
  int in_pipe[2];
  int out_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> arguments{"--stdio"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.emplace_back("--");
  arguments.insert(arguments.end(), launch_arguments.begin(), launch_arguments.end());
  m_pid = spawn_bridge(std::move(arguments), in_pipe[0], out_pipe[1], run_as);
  close(in_pipe[0]);
  close(out_pipe[1]);
  m_to_child = in_pipe[1];
  m_from_child = out_pipe[0];
  signal(SIGPIPE, SIG_IGN);
  m_reader = std::thread([this] { read_loop(); });
}

BridgeClient::~BridgeClient() {
  try {
    finish();
  } catch (...) {
  }
}

void BridgeClient::read_loop() {
  std::string pending;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(m_from_child, buffer, sizeof buffer);
    if (got <= 0) {
      break;
    }
    pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t newline = 0;
    while ((newline = pending.find('\n')) != std::string::npos) {
      auto line = json::parse(std::string_view(pending).substr(0, newline));
      pending.erase(0, newline + 1);
      std::lock_guard<std::mutex> lock(m_mutex);
      m_lines.push_back(line ? std::move(*line) : json::Json("unparsable line"));
      m_arrived.notify_all();
    }
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_closed = true;
  m_arrived.notify_all();
}

long BridgeClient::send(json::Json request) {
  const long id = m_next_id++;
  request["id"] = id;
  const std::string text = json::to_text(request) + "\n";
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(m_to_child, text.data() + written, text.size() - written);
    if (n <= 0) {
      throw std::runtime_error("the bridge closed its input");
    }
    written += static_cast<std::size_t>(n);
  }
  return id;
}

BridgeAnswer BridgeClient::wait_answer(long id) {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    for (const auto& line : m_lines) {
      if (line.is_object() && line.contains("ok") && line["id"] == id) {
        BridgeAnswer answer;
        answer.ok = line["ok"].get<bool>();
        if (answer.ok) {
          answer.value = line["value"];
        } else {
          answer.error = line["error"].is_string() ? line["error"].get<std::string>() : line["error"].dump();
        }
        return answer;
      }
    }
    if (m_closed) {
      throw std::runtime_error("the bridge exited before answering");
    }
    if (m_arrived.wait_for(lock, std::chrono::seconds(120)) == std::cv_status::timeout) {
      throw std::runtime_error("no answer from the bridge within two minutes");
    }
  }
}

BridgeAnswer BridgeClient::call(const std::string& command, const json::Json& args) {
  return wait_answer(send({{"cmd", command}, {"args", args}}));
}

std::vector<json::Json> BridgeClient::lines() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines;
}

int BridgeClient::finish() {
  if (m_status) {
    return *m_status;
  }
  if (m_to_child >= 0) {
    close(m_to_child);
    m_to_child = -1;
  }
  int status = 0;
  waitpid(m_pid, &status, 0);
  if (m_reader.joinable()) {
    m_reader.join();
  }
  close(m_from_child);
  m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return *m_status;
}

}  // namespace orlumi::testing_support
