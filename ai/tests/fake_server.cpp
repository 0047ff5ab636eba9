/*
 * Implements the scripted HTTP server with plain sockets and threads. The constructor opens a
 * listening socket and starts an accept thread, which gives each connection its own thread. That
 * thread reads one request, asks the handler for a Reply, records the request, plays the reply's
 * steps and closes the connection. Requests are shared between these threads and the test under
 * one mutex, with a condition variable to announce arrivals. The Reply builders produce just the
 * bytes and pauses to be played, so malformed or broken-off answers need no special handling in
 * the server.
 */
#include "fake_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace orlumi::testing_support {

// The comparison is exact and stored names are lower-case, so asking for "Authorization" finds
// nothing. An empty value is returned as an empty string, distinct from nullopt.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) {
      return value;
    }
  }
  return std::nullopt;
}

// A body that is the JSON text null gives the same result as one that fails to parse.
json::Json RecordedRequest::body_json() const {
  auto parsed = json::parse(body);
  return parsed ? std::move(*parsed) : json::Json(nullptr);
}

static std::string status_line(int status) { return "HTTP/1.1 " + std::to_string(status) + " Scripted\r\n"; }

Reply Reply::body(int status, std::string content, std::string content_type) {
  std::string head = status_line(status) + "Content-Type: " + content_type +
                     "\r\nContent-Length: " + std::to_string(content.size()) + "\r\nConnection: close\r\n\r\n";
  return Reply{{Step{head + content, {}}}};
}

Reply Reply::json(int status, const json::Json& content) { return body(status, json::to_text(content)); }

// Announces 100 bytes more than it sends: 30 bytes of content go out as Content-Length 130, and
// the client sees the connection end early.
Reply Reply::cut_short(int status, std::string content) {
  std::string head = status_line(status) +
                     "Content-Type: application/json\r\nContent-Length: " + std::to_string(content.size() + 100) +
                     "\r\nConnection: close\r\n\r\n";
  return Reply{{Step{head + content, {}}}};
}

Reply Reply::chunked(int status, std::vector<std::string> chunks, Ending ending) {
  Reply reply;
  reply.steps.push_back(
      {status_line(status) +
           "Content-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n",
       {}});
  for (const std::string& chunk : chunks) {
    // The pause lets each chunk reach the client on its own.
    reply.steps.push_back({{}, [] { std::this_thread::sleep_for(std::chrono::milliseconds(15)); }});
    char size[32];
    // Chunk sizes are hexadecimal: 26 bytes are announced as "1a". Chunks must not be empty, since
    // a size of 0 marks the end of the body.
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    reply.steps.push_back({size + chunk + "\r\n", {}});
  }
  if (ending == Ending::complete) {
    reply.steps.push_back({"0\r\n\r\n", {}});
  }
  return reply;
}

// Callable on a temporary or moved reply, whose steps are moved on rather than copied. The action
// goes in front, so with two calls the later one runs first.
Reply Reply::after(std::function<void()> action) && {
  steps.insert(steps.begin(), Step{{}, std::move(action)});
  return std::move(*this);
}

FakeServer::FakeServer(Reply reply) : FakeServer([reply](const RecordedRequest&) { return reply; }) {}

FakeServer::FakeServer(Handler handler) : m_handler(std::move(handler)) {
  m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in address is zero, so bind picks a free one and getsockname reads it back. The
  // socket listens before the constructor returns, so a client can connect at once, even before
  // the thread reaches accept.
  if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(m_listener, 64) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("fake server: cannot listen on 127.0.0.1");
  }
  m_port = ntohs(address.sin_port);
  m_acceptor = std::thread([this] { accept_loop(); });
}

FakeServer::~FakeServer() {
  shutdown(m_listener, SHUT_RDWR);  // wakes the blocked accept
  // The accept thread must end first: after that m_connections no longer grows and can be walked
  // without the lock, and the descriptor can be closed while nobody is using it.
  m_acceptor.join();
  close(m_listener);
  // Waits for replies still being played, so a handler or step action that never returns would
  // block here.
  for (std::thread& connection : m_connections) {
    connection.join();
  }
}

std::string FakeServer::url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::vector<RecordedRequest> FakeServer::requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

// True as soon as at least count requests are recorded, including those that arrived before the
// call. A request counts once its handler has returned.
bool FakeServer::wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_arrived.wait_for(lock, limit, [&] { return m_requests.size() >= count; });
}

void FakeServer::accept_loop() {
  for (;;) {
    const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept ends the loop; that is how the destructor's shutdown stops this thread.
    if (connection < 0) {
      return;
    }
    // Turns off the delay that could merge small writes, so a short step goes out without waiting
    // for more data.
    const int on = 1;
    setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connections.emplace_back([this, connection] { serve(connection); });
  }
}

static std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Reads one request: head up to the blank line, then Content-Length bytes.
static std::optional<RecordedRequest> read_request(int connection) {
  std::string received;
  char buffer[8192];
  std::size_t head_end = std::string::npos;
  // Searches all the bytes so far, so a blank line split across two reads is still found.
  while ((head_end = received.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) {
      return std::nullopt;
    }
    received.append(buffer, static_cast<std::size_t>(got));
  }
  RecordedRequest request;
  // Keeps the line end of the last header, so the search for "\r\n" in the loop succeeds for the
  // last line too.
  std::string_view head = std::string_view(received).substr(0, head_end + 2);
  std::size_t line_end = head.find("\r\n");
  const std::string_view request_line = head.substr(0, line_end);
  // The target lies between the first and last space: "POST /api/chat HTTP/1.1" has them at 4 and
  // 14, which leaves the 9 characters of "/api/chat".
  const std::size_t first_space = request_line.find(' ');
  const std::size_t last_space = request_line.rfind(' ');
  request.method = std::string(request_line.substr(0, first_space));
  request.target = std::string(request_line.substr(first_space + 1, last_space - first_space - 1));
  std::size_t content_length = 0;
  for (std::size_t start = line_end + 2; start < head.size(); start = line_end + 2) {
    line_end = head.find("\r\n", start);
    const std::string_view line = head.substr(start, line_end - start);
    const std::size_t colon = line.find(':');
    std::string name = lower(std::string(line.substr(0, colon)));
    std::string_view value = line.substr(colon + 1);
    // Strips leading spaces only; tabs and trailing blanks stay visible to the tests.
    while (!value.empty() && value.front() == ' ') {
      value.remove_prefix(1);
    }
    if (name == "content-length") {
      content_length = std::stoul(std::string(value));
    }
    request.headers.emplace_back(std::move(name), std::string(value));
  }
  // Part of the body may have arrived with the head, so reading goes on from there. Without a
  // Content-Length nothing more is awaited.
  request.body = received.substr(head_end + 4);
  while (request.body.size() < content_length) {
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) {
      return std::nullopt;
    }
    request.body.append(buffer, static_cast<std::size_t>(got));
  }
  return request;
}

void FakeServer::serve(int connection) {
  if (auto request = read_request(connection)) {
    // Runs without the lock and on the connection's own thread, so a handler may call requests(),
    // but may also run several times at once.
    const Reply reply = m_handler(*request);
    {
      // Recording before the first byte is sent means that a client holding its answer can find
      // its request in the list. The lock ends with this block, so step actions may wait for
      // further requests without a deadlock.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_requests.push_back(std::move(*request));
    }
    m_arrived.notify_all();
    for (const Step& step : reply.steps) {
      if (step.action) {
        step.action();
      }
      std::size_t sent = 0;
      while (sent < step.bytes.size()) {
        // send may take part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
        // connection into an error instead of a signal that would end the test program.
        const ssize_t wrote = send(connection, step.bytes.data() + sent, step.bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) {
          // Leaves this step's bytes only; the actions of later steps still run.
          break;
        }
        sent += static_cast<std::size_t>(wrote);
      }
    }
  }
  shutdown(connection, SHUT_RDWR);
  close(connection);
}

std::string refused_url() {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);  // bound but never listening: nothing answers on this port now
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

}  // namespace orlumi::testing_support
