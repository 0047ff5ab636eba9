#pragma once
// Test support: an HTTP/1.1 server on 127.0.0.1 that records every request and
// answers each with a scripted reply, written step by step so that a test
// decides where the body is cut into chunks and where the connection ends.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "orlumi/core/json.hpp"

namespace orlumi::testing_support {

/// One request as it arrived.
struct RecordedRequest {
  std::string method;
  /// Path and query, as sent.
  std::string target;
  /// In the order received; names lower-cased, values as sent after ": ".
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  /// The value of the first header with this (lower-case) name.
  std::optional<std::string> header(std::string_view name) const;
  /// The body read as JSON (null when it is not JSON).
  json::Json body_json() const;
};

/// One step of a reply: bytes to write, or an action to run in between.
struct Step {
  std::string bytes;
  std::function<void()> action;
};

/// How a streamed reply ends.
enum class Ending { complete, dropped };

/// A scripted reply; the connection is closed after the last step. Status
/// lines carry the phrase "Scripted", never a standard one.
struct Reply {
  std::vector<Step> steps;

  /// A whole body with its Content-Length.
  static Reply body(int status, std::string content, std::string content_type = "application/json");
  static Reply json(int status, const json::Json& content);
  /// A body announced longer than it is: the connection drops part-way.
  static Reply cut_short(int status, std::string content);
  /// A chunked body, each chunk written on its own after a short pause;
  /// `Ending::dropped` closes the connection without the closing chunk.
  static Reply chunked(int status, std::vector<std::string> chunks, Ending ending = Ending::complete);
  /// Runs `action` (waiting for something, as a rule) before any byte is written.
  Reply after(std::function<void()> action) &&;
};

class FakeServer {
 public:
  using Handler = std::function<Reply(const RecordedRequest&)>;

  explicit FakeServer(Handler handler);
  /// Answers every request with the same reply.
  explicit FakeServer(Reply reply);
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;
  ~FakeServer();

  /// "http://127.0.0.1:PORT".
  std::string url() const;
  std::vector<RecordedRequest> requests() const;
  /// Waits until `count` requests have arrived; false when the time ran out.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

 private:
  void accept_loop();
  void serve(int connection);

  Handler m_handler;
  int m_listener = -1;
  int m_port = 0;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_arrived;
  std::vector<RecordedRequest> m_requests;
  std::vector<std::thread> m_connections;
  std::thread m_acceptor;
};

/// An address on 127.0.0.1 where nothing listens: connecting is refused.
std::string refused_url();

}  // namespace orlumi::testing_support
