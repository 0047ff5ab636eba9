/*
 * Runs the bridge as a child process and exchanges JSON lines with it over two pipes. The calling
 * thread writes requests, each with a fresh id, while a reader thread parses the child's output
 * into a shared list; waiting for an answer means searching that list under the mutex until the id
 * turns up. Shutdown has a fixed order: close the input, reap the child, join the reader, close
 * the output.
 */
#include "orlumi/testing/bridge_client.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace orlumi::testing_support {

std::string bridge_path() { return ORLUMI_BRIDGE_PATH; }

pid_t spawn_bridge(std::vector<std::string> arguments, int input, int output, const std::optional<RunAs>& run_as,
                   int error) {
  arguments.insert(arguments.begin(), bridge_path());
  const pid_t pid = fork();
  if (pid == 0) {
    // `dup2` leaves close-on-exec off on the copy, so 0 to 2 survive the exec while the original
    // pipe ends close with it. A -1 is skipped, which keeps the test's own stream.
    for (const auto& [from, to] : {std::pair{input, 0}, std::pair{output, 1}, std::pair{error, 2}}) {
      if (from >= 0) {
        dup2(from, to);
      }
    }
    exec_as(run_as, std::move(arguments));
  }
  return pid;
}

std::string bridge_start_failure(const RunAs& user) {
  int errors[2];
  if (pipe2(errors, O_CLOEXEC) != 0) {
    return "no pipe for the bridge's errors";
  }
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  // With its input at its end at once, the bridge starts and ends.
  const pid_t pid = spawn_bridge({"--stdio"}, nothing, nothing, user, errors[1]);
  close(nothing);
  // While the parent holds this write end, the loop below would never see end of file. Reading
  // everything before `waitpid` also keeps a child with much to say from blocking on a full pipe.
  close(errors[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t got = 0; (got = read(errors[0], buffer, sizeof buffer)) > 0;) {
    said.append(buffer, static_cast<std::size_t>(got));
  }
  close(errors[0]);
  int status = 0;
  while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    return "";
  }
  const std::string ended = pid < 0            ? "could not be started (fork failed)"
                            : WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                                : "ended by signal " + std::to_string(WTERMSIG(status));
  return "the bridge, started as the user " + std::to_string(user.uid) + ", " + ended +
         (said.empty() ? "" : ": " + said);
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
  // An open write end in the parent would keep `read_loop` from seeing end of file when the bridge
  // exits.
  close(out_pipe[1]);
  m_to_child = in_pipe[1];
  m_from_child = out_pipe[0];
  // Writing to a bridge that has exited now makes `write` fail, which `send` turns into an
  // exception, instead of killing the test process.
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
      // A line that is not JSON is kept as a plain string, which `wait_answer` skips because it is
      // not an object.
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

// "exit status N", or the signal for a status above 128.
static std::string exit_text(int status) {
  return status > 128 ? "ended by signal " + std::to_string(status - 128) : "exit status " + std::to_string(status);
}

BridgeAnswer BridgeClient::wait_answer(long id) {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    for (const auto& line : m_lines) {
      // Lines stay in the list, so answers can be awaited in any order. Channel messages and
      // events are passed over by the test for `ok`.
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
    // Checked after the search, so an answer that came just before the exit is still found.
    if (m_closed) {
      lock.unlock();
      throw std::runtime_error("the bridge exited before answering (" + exit_text(reap()) +
                               "; its standard error says why)");
    }
    // Each wakeup starts a new 120 seconds, so the limit applies to silence, not to the whole
    // wait.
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

int BridgeClient::reap() {
  // A child can be reaped only once, so the status is kept for later calls. Signal 9 is stored as
  // 137, which `exit_text` turns back into 9.
  if (!m_status) {
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return *m_status;
}

int BridgeClient::finish() {
  if (m_to_child >= 0) {
    close(m_to_child);
    m_to_child = -1;
  }
  // The reader keeps draining output during this wait, so the bridge cannot block on a full pipe.
  // `m_from_child` is closed only after the join, since the reader uses it until then. A second
  // call finds nothing left to close and returns the same status.
  const int status = reap();
  if (m_reader.joinable()) {
    m_reader.join();
  }
  if (m_from_child >= 0) {
    close(m_from_child);
    m_from_child = -1;
  }
  return status;
}

}  // namespace orlumi::testing_support
