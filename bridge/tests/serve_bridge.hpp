#pragma once
// Test support: runs `orlumi-bridge --serve` as a child process and talks
// HTTP to it over plain sockets, so tests reach the real server as a browser
// or any other local process would.

#include <sys/types.h>

#include <string>
#include <vector>

namespace orlumi::testing_support {

/// One answer: status 0 when none arrived (the connection failed, was closed
/// without one, or the wait ran out).
struct Response {
  int status = 0;
  std::string head;
  std::string body;
};

/// Reads a whole response from `socket` (up to its end).
Response read_response(int socket);

/// A running `orlumi-bridge --serve -- <launch arguments>`.
class ServeBridge {
 public:
  /// `wrapper`, when given, is a command line the bridge runs under (such as
  /// `prlimit --nproc=N --`); the bridge's own arguments follow it.
  explicit ServeBridge(std::vector<std::string> launch_arguments, std::vector<std::string> wrapper = {});
  ServeBridge(const ServeBridge&) = delete;
  ServeBridge& operator=(const ServeBridge&) = delete;
  ~ServeBridge() { stop(); }

  /// Sends SIGTERM; true when the bridge ended of it within five seconds
  /// (otherwise it is killed).
  bool stop();
  /// Whether the process is still running.
  bool running() const;

  /// A connected socket to the bridge, with a receive timeout in seconds and,
  /// when `receive_buffer` is not 0, a receive buffer of about that many
  /// bytes (a small one makes a reader that stops soon hold the sender up).
  int connect_socket(int receive_timeout_seconds = 10, int receive_buffer = 0) const;
  /// An open event stream (GET /events with the token), its answer's head
  /// read; the socket, or -1 when the stream was refused.
  int open_event_stream(int receive_buffer = 0) const;

  /// Sends one request: `headers` are whole lines; Host is added unless given.
  Response request(const std::string& method, const std::string& target, std::vector<std::string> headers,
                   const std::string& body = "", int receive_timeout_seconds = 10) const;
  /// Sends `text` as it stands on a new connection and reads the answer.
  Response send_raw(const std::string& text, int receive_timeout_seconds = 10) const;

  std::string host() const { return "127.0.0.1:" + std::to_string(port); }
  std::string origin() const { return "http://" + host(); }
  pid_t pid() const { return m_pid; }

  int port = 0;
  std::string token;

 private:
  pid_t m_pid = -1;
};

}  // namespace orlumi::testing_support
