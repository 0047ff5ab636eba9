// The web mode's gatekeeping, against the real `orlumi-bridge --serve`: every
// request needs the token, the Host must name the bridge itself, and commands
// are taken only from the bridge's own origin.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "orlumi/testing/bridge_client.hpp"

namespace orlumi::testing_support {
namespace {

struct Response {
  int status = 0;
  std::string head;
  std::string body;
};

// A running `orlumi-bridge --serve -- <launch arguments>`.
class ServeBridge {
 public:
  explicit ServeBridge(std::vector<std::string> launch_arguments) {
    int out_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    std::vector<std::string> arguments{"--serve", "--"};
    arguments.insert(arguments.end(), launch_arguments.begin(), launch_arguments.end());
    m_pid = spawn_bridge(std::move(arguments), -1, out_pipe[1]);
    close(out_pipe[1]);
    std::string line;
    char c = 0;
    while (read(out_pipe[0], &c, 1) == 1 && c != '\n') {
      line += c;
    }
    close(out_pipe[0]);
    std::smatch match;
    if (!std::regex_search(line, match, std::regex(R"(serving http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+))"))) {
      throw std::runtime_error("unexpected first line: " + line);
    }
    port = std::stoi(match[1].str());
    token = match[2].str();
  }
  ServeBridge(const ServeBridge&) = delete;
  ServeBridge& operator=(const ServeBridge&) = delete;
  ~ServeBridge() { stop(); }

  /// Sends SIGTERM; true when the bridge ended of it within five seconds
  /// (otherwise it is killed).
  bool stop() {
    if (m_pid <= 0) {
      return true;
    }
    kill(m_pid, SIGTERM);
    int status = 0;
    for (int tries = 0; tries < 100; ++tries) {
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
      }
      usleep(50'000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return false;
  }

  /// A connected socket to the bridge, with a receive timeout.
  int connect_socket() const {
    const int socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval timeout{10, 0};
    setsockopt(socket_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(socket_fd);
      throw std::runtime_error("connect failed");
    }
    return socket_fd;
  }

  /// Sends one request: `headers` are whole lines; Host is added unless given.
  Response request(const std::string& method, const std::string& target, std::vector<std::string> headers,
                   const std::string& body = "") const {
    std::string text = method + " " + target + " HTTP/1.1\r\n";
    bool has_host = false;
    for (const std::string& header : headers) {
      has_host = has_host || header.starts_with("Host:");
      text += header + "\r\n";
    }
    if (!has_host) {
      text += "Host: " + host() + "\r\n";
    }
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    const int socket_fd = connect_socket();
    send(socket_fd, text.data(), text.size(), MSG_NOSIGNAL);
    std::string received;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = recv(socket_fd, buffer, sizeof buffer, 0)) > 0) {
      received.append(buffer, static_cast<std::size_t>(got));
    }
    close(socket_fd);
    Response response;
    const auto split = received.find("\r\n\r\n");
    response.head = received.substr(0, split);
    response.body = split == std::string::npos ? "" : received.substr(split + 4);
    if (received.starts_with("HTTP/1.1 ")) {
      response.status = std::stoi(received.substr(9, 3));
    }
    return response;
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(port); }
  std::string origin() const { return "http://" + host(); }

  int port = 0;
  std::string token;

 private:
  pid_t m_pid = -1;
};

TEST(BridgeServe, EndsWhenToldToEvenWhileItsAudioStarts) {
  // Right after start-up the audio thread is still opening its device.
  ServeBridge bridge({});
  EXPECT_TRUE(bridge.stop());
}

TEST(BridgeServe, EveryRequestNeedsTheToken) {
  ServeBridge bridge({});
  const std::string invoke = R"({"cmd":"take_pending_open","args":{}})";
  EXPECT_EQ(bridge.request("GET", "/", {}).status, 403);
  EXPECT_EQ(bridge.request("GET", "/?token=" + std::string(bridge.token.size(), '0'), {}).status, 403);
  EXPECT_EQ(bridge.request("GET", "/events", {}).status, 403);
  EXPECT_EQ(bridge.request("POST", "/invoke", {}, invoke).status, 403);
  EXPECT_EQ(bridge.request("POST", "/invoke", {"X-Orlumi-Token: " + bridge.token + "0"}, invoke).status, 403);
  EXPECT_EQ(bridge.request("POST", "/test/menu", {}, R"({"item":"about"})").status, 403);

  // The first page load carries the token in its address and leaves it in a
  // cookie that only this site's own requests send back.
  const Response page = bridge.request("GET", "/?token=" + bridge.token, {});
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.head.find("Set-Cookie: orlumi_token=" + bridge.token + "; Path=/; HttpOnly; SameSite=Strict"),
            std::string::npos);
  EXPECT_NE(page.head.find("Content-Security-Policy: default-src 'self';"), std::string::npos);
  EXPECT_NE(page.body.find("<title>Orlumi</title>"), std::string::npos);
  const Response by_cookie =
      bridge.request("POST", "/invoke", {"Cookie: orlumi_token=" + bridge.token, "Origin: " + bridge.origin()}, invoke);
  EXPECT_EQ(by_cookie.status, 200);
  EXPECT_EQ(by_cookie.body, R"({"ok":true,"value":null})");
}

TEST(BridgeServe, RequestsNamingAnotherHostAreRefused) {
  ServeBridge bridge({});
  // A page of another site whose name was pointed at 127.0.0.1 sends its own host.
  const std::string target = "/?token=" + bridge.token;
  EXPECT_EQ(bridge.request("GET", target, {"Host: attacker.example:" + std::to_string(bridge.port)}).status, 403);
  EXPECT_EQ(bridge.request("GET", target, {"Host: 127.0.0.1"}).status, 403);
  EXPECT_EQ(bridge.request("GET", target, {"Host: localhost:" + std::to_string(bridge.port)}).status, 200);
}

TEST(BridgeServe, CommandsAreTakenOnlyFromTheBridgesOwnOrigin) {
  ServeBridge bridge({"Launched.md"});
  const std::string token_header = "X-Orlumi-Token: " + bridge.token;
  const std::string invoke = R"({"cmd":"take_pending_open","args":{}})";
  for (const std::string& origin : {std::string("http://attacker.example"), std::string("null"),
                                    "http://127.0.0.1:" + std::to_string(bridge.port + 1)}) {
    EXPECT_EQ(bridge.request("POST", "/invoke", {token_header, "Origin: " + origin}, invoke).status, 403) << origin;
    EXPECT_EQ(bridge.request("POST", "/test/open", {token_header, "Origin: " + origin}, R"({"urls":[]})").status,
              403)
        << origin;
  }
  // None of the refused calls ran: the launch argument is still pending.
  const Response own = bridge.request("POST", "/invoke", {token_header, "Origin: " + bridge.origin()}, invoke);
  EXPECT_EQ(own.status, 200);
  EXPECT_EQ(own.body, R"({"ok":true,"value":"Launched.md"})");
}

TEST(BridgeServe, EventsArriveOnTheStreamAfterItsHead) {
  ServeBridge bridge({});
  const std::string token_header = "X-Orlumi-Token: " + bridge.token;
  const Response listen = bridge.request("POST", "/invoke", {token_header},
                                         R"({"cmd":"plugin:event|listen","args":{"event":"menu:help","handler":7}})");
  ASSERT_EQ(listen.status, 200);

  const int stream = bridge.connect_socket();
  const std::string open = "GET /events HTTP/1.1\r\nHost: " + bridge.host() + "\r\n" + token_header + "\r\n\r\n";
  send(stream, open.data(), open.size(), MSG_NOSIGNAL);
  std::string received;
  char buffer[4096];
  ssize_t got = 0;
  while (received.find("\r\n\r\n") == std::string::npos && (got = recv(stream, buffer, sizeof buffer, 0)) > 0) {
    received.append(buffer, static_cast<std::size_t>(got));
  }
  EXPECT_TRUE(received.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n")) << received;

  // A hook body of the wrong shape changes nothing and ends nothing.
  EXPECT_EQ(bridge.request("POST", "/test/menu", {token_header}, R"({"item":5})").status, 200);
  EXPECT_EQ(bridge.request("POST", "/test/dialog", {token_header}, R"({"kind":[],"answer":1})").status, 200);
  EXPECT_EQ(bridge.request("POST", "/test/menu", {token_header}, R"({"item":"help"})").status, 200);
  while (received.find("\n\n", received.find("\r\n\r\n") + 4) == std::string::npos &&
         (got = recv(stream, buffer, sizeof buffer, 0)) > 0) {
    received.append(buffer, static_cast<std::size_t>(got));
  }
  close(stream);
  EXPECT_NE(received.find("\r\n\r\ndata: {\"event\":\"menu:help\",\"payload\":null,\"listeners\":[7]}\n\n"),
            std::string::npos)
      << received;
}

}  // namespace
}  // namespace orlumi::testing_support
