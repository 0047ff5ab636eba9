#pragma once
// Timing programs for the benchmarks that compare with peers as processes: a
// program run to its end with its output read through a pipe (as a caller
// would read it), and a running bridge asked one request at a time.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace orlumi::bench {

/// The best wall-clock time of `runs` runs in milliseconds, after one run that
/// warms the page cache and the allocator.
inline double best_ms(const std::function<void()>& run, int runs = 7) {
  run();
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

/// The best wall-clock times in milliseconds of several candidates timed in
/// turn, one run of each per round after one round that warms up: a burst of
/// load from elsewhere on the machine then slows all of them alike, so the
/// ratios between them hold.
inline std::vector<double> interleaved_best_ms(const std::vector<std::function<void()>>& candidates, int rounds = 7) {
  std::vector<double> best(candidates.size(), 1e300);
  for (const auto& run : candidates) {
    run();
  }
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      candidates[i]();
      best[i] = std::min(best[i],
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  return best;
}

/// A started program with pipes to its standard input and from its output.
struct Child {
  pid_t pid = -1;
  int to_child = -1;    ///< its standard input; -1 when it reads /dev/null
  int from_child = -1;  ///< its standard output
};

/// Starts `arguments` (searched on PATH); false when it cannot be started.
inline bool spawn_child(const std::vector<std::string>& arguments, bool with_input, Child& child) {
  int output[2];
  int input[2] = {-1, -1};
  if (::pipe2(output, O_CLOEXEC) != 0 || (with_input && ::pipe2(input, O_CLOEXEC) != 0)) {
    return false;
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  if (with_input) {
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  const int failed = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  if (with_input) {
    ::close(input[0]);
  }
  if (failed != 0) {
    ::close(output[0]);
    if (with_input) {
      ::close(input[1]);
    }
    return false;
  }
  child.from_child = output[0];
  child.to_child = with_input ? input[1] : -1;
  return true;
}

/// Runs a program to its end, reading its whole output; false when it could
/// not be started or failed. `output`, when given, gets what it wrote.
inline bool run_program(const std::vector<std::string>& arguments, std::string* output = nullptr) {
  Child child;
  if (!spawn_child(arguments, false, child)) {
    return false;
  }
  static std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(child.from_child, buffer.data(), buffer.size());
    if (got <= 0) {
      break;
    }
    if (output != nullptr) {
      output->append(buffer.data(), static_cast<std::size_t>(got));
    }
  }
  ::close(child.from_child);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// `orlumi-bridge --stdio`, running, asked one request line at a time.
class BridgeProcess {
 public:
  explicit BridgeProcess(const std::string& path) {
    ::signal(SIGPIPE, SIG_IGN);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    m_started = spawn_child({path, "--stdio"}, true, m_child);
  }
  BridgeProcess(const BridgeProcess&) = delete;
  BridgeProcess& operator=(const BridgeProcess&) = delete;
  ~BridgeProcess() {
    if (!m_started) {
      return;
    }
    ::close(m_child.to_child);
    ::close(m_child.from_child);
    int status = 0;
    ::waitpid(m_child.pid, &status, 0);
  }

  bool started() const { return m_started; }
  pid_t pid() const { return m_child.pid; }

  /// Writes `request` (one JSON line with its line feed) and reads the answer
  /// line (the bridge sends nothing else for these commands). The view stays
  /// valid until the next request.
  bool ask(std::string_view request, std::string_view& answer) {
    for (std::size_t written = 0; written < request.size();) {
      const ssize_t n = ::write(m_child.to_child, request.data() + written, request.size() - written);
      if (n <= 0) {
        return false;
      }
      written += static_cast<std::size_t>(n);
    }
    std::size_t length = 0;
    for (;;) {
      if (m_buffer.size() - length < (1 << 20)) {
        m_buffer.resize(2 * m_buffer.size() + (1 << 20));
      }
      const ssize_t got = ::read(m_child.from_child, m_buffer.data() + length, m_buffer.size() - length);
      if (got <= 0) {
        return false;
      }
      length += static_cast<std::size_t>(got);
      if (m_buffer[length - 1] == '\n') {
        answer = std::string_view(m_buffer.data(), length);
        return true;
      }
    }
  }

 private:
  Child m_child;
  bool m_started = false;
  std::vector<char> m_buffer;
};

}  // namespace orlumi::bench
