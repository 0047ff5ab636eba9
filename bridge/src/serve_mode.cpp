#include "serve_mode.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "event_streams.hpp"
#include "head_gate.hpp"
#include "http_message.hpp"
#include "orlumi/commands/pending.hpp"
#include "orlumi/desktop/embedded_assets.hpp"
#include "orlumi/desktop/serve_asset.hpp"
#include "orlumi/desktop/shell_session.hpp"

namespace orlumi::bridge {

using json::Json;
using Headers = std::vector<std::pair<std::string, std::string>>;

namespace {

// What a body may hold, by route: commands carry recordings as JSON byte
// arrays; the test hooks a few short values; a GET nothing.
constexpr std::size_t kMaxCommandBody = 512UL * 1024 * 1024;
constexpr std::size_t kMaxHookBody = 64 * 1024;
// A client has this long to send its whole head (gathered without a thread,
// see head_gate.hpp), and may then pause its body this long between pieces;
// a reader that takes nothing of an answer for this long fails the write.
constexpr auto kHeadTimeout = std::chrono::seconds(10);
constexpr auto kBodyIdle = std::chrono::seconds(15);
constexpr timeval kSendTimeout{30, 0};
// A push is made while answers wait for it: a page that stopped reading its
// event stream loses the stream rather than hold every answer up.
constexpr auto kPushDeadline = std::chrono::seconds(1);
// Requests served at once, each on a thread of its own. Beyond it a request
// is answered 503 at once: any local process can connect.
constexpr std::size_t kMaxConnections = 128;
// Connections still sending their head, held without a thread: at most this
// many, and at most half the descriptors the process may open.
constexpr std::size_t kMaxWaitingHeads = 1024;
// What is taken and dropped of a refused request's unread body before the
// connection is closed, so that the refusal reaches the peer instead of
// being lost to a reset.
constexpr std::size_t kMaxDrained = 1024 * 1024;
constexpr auto kDrainTime = std::chrono::seconds(1);
constexpr std::string_view kCookie = "orlumi_token";
constexpr std::array<std::string_view, 3> kHookPaths{"/test/dialog", "/test/menu", "/test/open"};

// Answers the page's dialogs from what the tests queued.
class DialogQueue {
 public:
  void queue(const std::string& kind, Json answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[kind].push_back(std::move(answer));
  }
  Json next(const std::string& kind, Json cancelled) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto& answers = m_answers[kind];
    if (answers.empty()) {
      return cancelled;
    }
    Json answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
  desktop::DialogHost host() {
    return {
        [this](desktop::FileDialogOptions, desktop::DialogDone done) { done(next("open", nullptr)); },
        [this](desktop::FileDialogOptions, desktop::DialogDone done) { done(next("save", nullptr)); },
        [this](desktop::MessageOptions, desktop::DialogDone done) { done(next("message", false)); },
    };
  }

 private:
  std::mutex m_mutex;
  std::map<std::string, std::deque<Json>> m_answers;
};

// One reply, waited for by the connection that carries its request.
class PendingReply {
 public:
  void set(Json envelope) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_envelope = std::move(envelope);
    m_ready.notify_all();
  }
  Json wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [this] { return m_envelope.has_value(); });
    return std::move(*m_envelope);
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::optional<Json> m_envelope;
};

struct Server {
  std::string token;
  std::uint16_t port = 0;
  desktop::AppContext context;
  EventStreams streams{kPushDeadline};
  DialogQueue dialogs;
  desktop::ShellSession* session = nullptr;
};

std::string random_token() {
  std::array<unsigned char, 24> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got <= 0) {
      std::fputs("OS CSRNG unavailable\n", stderr);
      std::exit(101);
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (const unsigned char byte : bytes) {
    token += kHex[byte >> 4];
    token += kHex[byte & 15];
  }
  return token;
}

// Compares in time independent of where the texts differ.
bool same_secret(std::string_view given, std::string_view expected) {
  if (given.size() != expected.size()) {
    return false;
  }
  unsigned char difference = 0;
  for (std::size_t i = 0; i < given.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
  }
  return difference == 0;
}

Json parse_body(const HttpRequest& request) {
  auto parsed = json::parse(request.body);
  return parsed && parsed->is_object() ? std::move(*parsed) : Json::object();
}

// A text member of a hook's body; empty when absent or not a text (a wrong
// type must not throw on a connection's thread and end the bridge).
std::string text_field(const Json& body, std::string_view key) {
  const auto found = body.find(key);
  return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void serve_events(Server& server, int socket) {
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
  if (!server.streams.add(socket, head)) {
    return;
  }
  // The stream stays open until the page goes away.
  char ignored[256];
  while (recv(socket, ignored, sizeof ignored, 0) > 0) {
  }
  server.streams.remove(socket);
}

void answer_text(int socket, int status, std::string_view text) {
  write_response(socket, status, {{"Content-Type", "text/plain"}}, text);
}

// Answers a request whose body was not (wholly) read, then takes and drops a
// bounded amount of what the peer still sends.
void refuse(int socket, const Refusal& refusal) {
  answer_text(socket, refusal.status, refusal.text);
  ::shutdown(socket, SHUT_WR);
  const auto deadline = std::chrono::steady_clock::now() + kDrainTime;
  std::size_t drained = 0;
  char ignored[16384];
  while (drained < kMaxDrained && readable_within(socket, until(deadline))) {
    const ssize_t got = ::recv(socket, ignored, sizeof ignored, MSG_DONTWAIT);
    if (got <= 0) {
      return;
    }
    drained += static_cast<std::size_t>(got);
  }
}

// Judges a request by its head alone: the body is read only for a request
// that names this bridge, carries the token and (for a command) comes from
// the bridge's own page.
std::optional<Refusal> refusal_by_head(const Server& server, const HttpRequest& request) {
  const std::string port = std::to_string(server.port);
  const std::string_view host = request.header("host");
  if (host != "127.0.0.1:" + port && host != "localhost:" + port) {
    return Refusal{403, "forbidden host"};
  }
  const auto from_query = request.query("token");
  const auto from_cookie = request.cookie(kCookie);
  const std::string_view from_header = request.header("x-orlumi-token");
  const bool allowed = (from_query && same_secret(*from_query, server.token)) ||
                       (from_cookie && same_secret(*from_cookie, server.token)) ||
                       (!from_header.empty() && same_secret(from_header, server.token));
  if (!allowed) {
    return Refusal{403, "forbidden: missing or wrong token"};
  }
  if (request.method == "POST") {
    // Commands come from the page itself, never from another site.
    const std::string_view sender = request.header("origin");
    if (!sender.empty() && sender != "http://" + std::string(host)) {
      return Refusal{403, "forbidden origin"};
    }
    const std::string_view path = request.path();
    if (path != "/invoke" && std::find(kHookPaths.begin(), kHookPaths.end(), path) == kHookPaths.end()) {
      return Refusal{404, "not found"};
    }
    return std::nullopt;
  }
  if (request.method != "GET") {
    return Refusal{405, "method not allowed"};
  }
  return std::nullopt;
}

std::size_t body_limit(const HttpRequest& request) {
  if (request.method != "POST") {
    return 0;
  }
  return request.path() == "/invoke" ? kMaxCommandBody : kMaxHookBody;
}

// Serves a request that passed the checks of its head, its body read.
void serve_request(Server& server, int socket, const HttpRequest& request) {
  const std::string origin = "http://" + std::string(request.header("host"));
  const std::string_view path = request.path();
  if (request.method == "POST") {
    const Headers json_type{{"Content-Type", "application/json"}};
    if (path == "/invoke") {
      auto reply = std::make_shared<PendingReply>();
      server.session->handle(request.body, [reply](Json envelope) { reply->set(std::move(envelope)); });
      write_response(socket, 200, json_type, json::to_text(reply->wait()));
      return;
    }
    const Json body = parse_body(request);
    if (path == "/test/dialog") {
      server.dialogs.queue(text_field(body, "kind"), body.value("answer", Json(nullptr)));
    } else if (path == "/test/menu") {
      server.session->menu_event(text_field(body, "item"));
    } else {
      std::vector<std::string> urls;
      for (const Json& url : body.value("urls", Json::array())) {
        if (url.is_string()) {
          urls.push_back(url.get<std::string>());
        }
      }
      server.session->open_request(urls);
    }
    write_response(socket, 200, json_type, "null");
    return;
  }
  if (path == "/events") {
    serve_events(server, socket);
    return;
  }
  desktop::AssetResponse asset = desktop::serve_asset(server.context, origin, origin + request.target);
  if (request.query("token")) {
    // The page's own loads (scripts, style sheet, commands) carry the cookie.
    asset.headers.emplace_back("Set-Cookie",
                               std::string(kCookie) + "=" + server.token + "; Path=/; HttpOnly; SameSite=Strict");
  }
  write_response(socket, asset.status, asset.headers, asset.body);
}

// Serves a request whose head passed its checks, on the request's own thread.
void serve_connection(Server& server, int socket, HttpRequest& request) {
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &kSendTimeout, sizeof kSendTimeout);
  if (auto body = read_body(socket, request, body_limit(request), kBodyIdle); !body) {
    if (const auto refusal = refusal_for(body.error(), RequestPart::body)) {
      refuse(socket, *refusal);
    }
    return;
  }
  serve_request(server, socket, request);
}

// Counts the requests being served; `try_enter` refuses beyond the cap.
class ConnectionSlots {
 public:
  bool try_enter() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_used >= kMaxConnections) {
      return false;
    }
    ++m_used;
    return true;
  }
  void leave() {
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_used;
  }

 private:
  std::mutex m_mutex;
  std::size_t m_used = 0;
};

// Takes a whole head: refuses it by the head alone, or hands the request to a
// thread of its own, or turns it away when the cap is reached or no thread
// can be started.
std::optional<Refusal> take_head(Server& server, ConnectionSlots& slots, int connection, HttpRequest request) {
  if (auto refusal = refusal_by_head(server, request)) {
    return refusal;
  }
  if (request.content_length > body_limit(request)) {
    return refusal_for(ReadFailure::too_large, RequestPart::body);
  }
  if (!slots.try_enter()) {
    turn_away(connection);
    return std::nullopt;
  }
  try {
    std::thread([&server, &slots, connection, request = std::move(request)]() mutable {
      serve_connection(server, connection, request);
      ::close(connection);
      slots.leave();
    }).detach();
  } catch (const std::system_error&) {
    slots.leave();
    turn_away(connection);
  }
  return std::nullopt;
}

// Connections that may wait for their head at once: the cap, or half the
// descriptors this process may open when that is less.
std::size_t max_waiting_heads() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return kMaxWaitingHeads;
  }
  return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur / 2), 1, kMaxWaitingHeads);
}

}  // namespace

int run_serve(std::ostream& out, const std::vector<std::string>& launch_arguments,
              const ai::ServiceAddresses& ai_services) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 64) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("orlumi-bridge: cannot listen on 127.0.0.1");
    return 1;
  }

  commands::AppStates states;
  commands::setup_hook(states.pending, launch_arguments);
  Server server;
  server.token = random_token();
  server.port = ntohs(address.sin_port);
  server.context = desktop::app_context(desktop::embedded_assets());
  desktop::ShellSession session(
      states, server.dialogs.host(),
      [&server](Json push) { server.streams.broadcast("data: " + json::to_text(push) + "\n\n"); },
      commands::invoke_handler, ai_services);
  server.session = &session;

  out << "orlumi-bridge serving http://127.0.0.1:" << server.port << "/?token=" << server.token << std::endl;
  ConnectionSlots slots;
  HeadGateLimits limits;
  limits.head_deadline = kHeadTimeout;
  limits.max_held = max_waiting_heads();
  limits.max_drained = kMaxDrained;
  limits.drain_time = kDrainTime;
  run_head_gate(listener, limits, [&server, &slots](int connection, HttpRequest request) {
    return take_head(server, slots, connection, std::move(request));
  });
  return 1;
}

}  // namespace orlumi::bridge
