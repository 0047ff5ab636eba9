#pragma once
// Test support: runs `orlumi-bridge --stdio` as a child process and talks to it
// line by line, so tests reach the real dispatcher the way a shell does.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "orlumi/core/json.hpp"
#include "orlumi/testing/unprivileged.hpp"

namespace orlumi::testing_support {

/// One answer of the bridge: `ok` with `value`, or failure with `error` (a string).
struct BridgeAnswer {
  bool ok = false;
  json::Json value;
  std::string error;
};

/// The answer as one comparable text: the value's JSON, or "error: " and the text.
inline std::string shown(const BridgeAnswer& answer) {
  return answer.ok ? answer.value.dump() : "error: " + answer.error;
}

class BridgeClient {
 public:
  /// Starts the bridge; `launch_arguments` follow "--" on its command line.
  /// With `run_as` the bridge runs as that user (see unprivileged.hpp).
  explicit BridgeClient(std::vector<std::string> launch_arguments = {}, std::vector<std::string> options = {},
                        std::optional<RunAs> run_as = std::nullopt);
  BridgeClient(const BridgeClient&) = delete;
  BridgeClient& operator=(const BridgeClient&) = delete;
  /// Closes the bridge's input and waits for it to exit.
  ~BridgeClient();

  /// Sends a command and waits for its answer.
  BridgeAnswer call(const std::string& command, const json::Json& args = json::Json::object());
  /// Sends a raw request object (an id is added) and returns that id.
  long send(json::Json request);
  /// Waits for the answer with this id.
  BridgeAnswer wait_answer(long id);
  /// Every line received so far (answers, channel messages, events), in order.
  std::vector<json::Json> lines();
  /// Closes the input and waits for the exit status.
  int finish();

 private:
  void read_loop();
  /// Waits for the bridge to end, once; its exit status, or 128 and the signal.
  int reap();

  pid_t m_pid = -1;
  int m_to_child = -1;
  int m_from_child = -1;
  long m_next_id = 1;
  std::thread m_reader;
  std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::vector<json::Json> m_lines;
  bool m_closed = false;
  std::optional<int> m_status;
};

/// The bridge executable built beside the tests.
std::string bridge_path();

/// Starts the bridge with `arguments` after its path, its standard input,
/// output and error on the given descriptors (-1 leaves one as the test's
/// own), as `run_as` where one is given (see `exec_as`), and returns its
/// process id.
pid_t spawn_bridge(std::vector<std::string> arguments, int input, int output,
                   const std::optional<RunAs>& run_as = std::nullopt, int error = -1);

/// Whether `user` can really start the bridge built beside the tests: empty
/// when it can, else what went wrong, with what the bridge or the switch of
/// user said. A test that runs the bridge as an unprivileged user checks this
/// first, so that its failure says why.
std::string bridge_start_failure(const RunAs& user);

}  // namespace orlumi::testing_support
