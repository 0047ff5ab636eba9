// The web mode under hostile load, against the real `orlumi-bridge --serve`:
// any local process can connect, so no client may end the bridge, make it
// read a body it has not allowed, or hold a connection by going quiet.

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "serve_bridge.hpp"

namespace orlumi::testing_support {
namespace {

using namespace std::chrono_literals;

// The resident memory of a process, in KiB.
long resident_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

// The most a TCP send buffer grows to by itself (4 MiB unless tuned).
std::size_t largest_send_buffer() {
  std::ifstream sizes("/proc/sys/net/ipv4/tcp_wmem");
  std::size_t least = 0;
  std::size_t initial = 0;
  std::size_t largest = 4 << 20;
  sizes >> least >> initial >> largest;
  return largest;
}

// A request with the token, retried for a while: connections just closed
// free their threads a moment later.
Response served_with_token(const ServeBridge& bridge) {
  Response response;
  for (int tries = 0; tries < 100; ++tries) {
    response = bridge.request("POST", "/invoke", {"X-Orlumi-Token: " + bridge.token},
                              R"({"cmd":"take_pending_open","args":{}})");
    if (response.status == 200) {
      break;
    }
    std::this_thread::sleep_for(100ms);
  }
  return response;
}

// A command whose head is whole and whose body never comes: a thread serving
// requests waits on it until the body counts as stalled.
int start_stalled_command(const ServeBridge& bridge) {
  const int socket_fd = bridge.connect_socket();
  const std::string head = "POST /invoke HTTP/1.1\r\nHost: " + bridge.host() + "\r\nX-Orlumi-Token: " + bridge.token +
                           "\r\nContent-Length: 100\r\n\r\n";
  send(socket_fd, head.data(), head.size(), MSG_NOSIGNAL);
  return socket_fd;
}

TEST(BridgeServeLimits, ConnectionsThatSendNothingLeaveThePageServed) {
  ServeBridge bridge({});
  // Far more quiet connections than requests are served at once: each once
  // held a thread, and the page was answered 503 for as long as they stayed.
  std::vector<int> quiet;
  for (int i = 0; i < 500; ++i) {
    quiet.push_back(bridge.connect_socket());
  }
  const Response command = bridge.request("POST", "/invoke", {"X-Orlumi-Token: " + bridge.token},
                                          R"({"cmd":"take_pending_open","args":{}})");
  EXPECT_EQ(command.status, 200);
  EXPECT_EQ(command.body, R"({"ok":true,"value":null})");
  EXPECT_EQ(bridge.request("GET", "/?token=" + bridge.token, {}).status, 200);
  for (const int socket_fd : quiet) {
    close(socket_fd);
  }
  EXPECT_TRUE(bridge.running());
}

TEST(BridgeServeLimits, RequestsBeyondTheCapAreTurnedAwayAtOnce) {
  ServeBridge bridge({});
  // Requests being served hold a thread each, and a command may pause its body.
  std::vector<int> stalled;
  for (int i = 0; i < 140; ++i) {
    stalled.push_back(start_stalled_command(bridge));
  }
  const Response busy = bridge.request("GET", "/?token=" + bridge.token, {});
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.body, "busy");
  for (const int socket_fd : stalled) {
    close(socket_fd);
  }
  const Response served = served_with_token(bridge);
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(served.body, R"({"ok":true,"value":null})");
  EXPECT_TRUE(bridge.running());
}

TEST(BridgeServeLimits, QuietConnectionsBeyondTheDescriptorsMakeRoomForNewOnes) {
  if (access("/usr/bin/prlimit", X_OK) != 0) {
    GTEST_SKIP() << "needs prlimit to run the bridge with few descriptors";
  }
  // With 64 descriptors the bridge holds at most 32 connections waiting for
  // their head; each one beyond pushes out the one that waited longest.
  ServeBridge bridge({}, {"prlimit", "--nofile=64"});
  std::vector<int> quiet;
  for (int i = 0; i < 100; ++i) {
    quiet.push_back(bridge.connect_socket());
  }
  const Response pushed_out = read_response(quiet.front());
  EXPECT_EQ(pushed_out.status, 503);
  EXPECT_EQ(pushed_out.body, "busy");
  EXPECT_EQ(bridge.request("POST", "/invoke", {"X-Orlumi-Token: " + bridge.token},
                           R"({"cmd":"take_pending_open","args":{}})")
                .status,
            200);
  for (const int socket_fd : quiet) {
    close(socket_fd);
  }
  EXPECT_TRUE(bridge.running());
}

TEST(BridgeServeLimits, AConnectionWithoutAThreadIsTurnedAwayNotFatal) {
  if (geteuid() != 0 || access("/usr/bin/prlimit", X_OK) != 0 || access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "needs root, prlimit and setpriv to run the bridge under another user's process limit";
  }
  // Under a process limit thread creation fails long before the cap: each
  // request beyond it once ended the bridge with an uncaught exception.
  ServeBridge bridge({}, {"prlimit", "--nproc=16", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  std::vector<int> held;
  for (int i = 0; i < 64; ++i) {
    held.push_back(start_stalled_command(bridge));
  }
  EXPECT_EQ(read_response(held.back()).status, 503);
  EXPECT_TRUE(bridge.running());
  for (const int socket_fd : held) {
    close(socket_fd);
  }
  EXPECT_EQ(served_with_token(bridge).status, 200);
  EXPECT_TRUE(bridge.running());
}

TEST(BridgeServeLimits, ABodyIsReadOnlyOnceTheHeadAllowsIt) {
  ServeBridge bridge({});
  const std::string port = std::to_string(bridge.port);
  const std::string token = "X-Orlumi-Token: " + bridge.token;
  struct Row {
    std::string name;
    std::string head;
    int status;
  };
  // Each head declares a body that is never sent: an answer at all shows
  // the bridge did not wait for it.
  const std::vector<Row> rows = {
      {"another host", "POST /invoke HTTP/1.1\r\nHost: attacker.example:" + port + "\r\n" + token, 403},
      {"no token", "POST /invoke HTTP/1.1\r\nHost: " + bridge.host(), 403},
      {"another origin", "POST /invoke HTTP/1.1\r\nHost: " + bridge.host() + "\r\n" + token +
                             "\r\nOrigin: http://attacker.example", 403},
      {"no such route", "POST /upload HTTP/1.1\r\nHost: " + bridge.host() + "\r\n" + token, 404},
      {"a test hook beyond its limit", "POST /test/menu HTTP/1.1\r\nHost: " + bridge.host() + "\r\n" + token, 413},
      {"a GET with a body", "GET / HTTP/1.1\r\nHost: " + bridge.host() + "\r\n" + token, 413},
  };
  for (const Row& row : rows) {
    const Response response = bridge.send_raw(row.head + "\r\nContent-Length: 419430400\r\n\r\n");
    EXPECT_EQ(response.status, row.status) << row.name;
  }
  const Response command = bridge.send_raw("POST /invoke HTTP/1.1\r\nHost: " + bridge.host() + "\r\n" + token +
                                           "\r\nContent-Length: 1073741824\r\n\r\n");
  EXPECT_EQ(command.status, 413);
  EXPECT_EQ(command.body, "request body too large");
}

TEST(BridgeServeLimits, BodiesPushedAtAForeignHostLeaveMemoryFlat) {
  ServeBridge bridge({});
  const long before = resident_kib(bridge.pid());
  const std::string head = "POST /invoke HTTP/1.1\r\nHost: attacker.example:" + std::to_string(bridge.port) +
                           "\r\nContent-Length: 419430400\r\n\r\n";
  const std::string chunk(1 << 20, 'x');
  std::vector<std::thread> senders;
  std::vector<Response> responses(4);
  for (Response& response : responses) {
    senders.emplace_back([&] {
      const int socket_fd = bridge.connect_socket();
      const timeval send_timeout{2, 0};
      setsockopt(socket_fd, SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout);
      send(socket_fd, head.data(), head.size(), MSG_NOSIGNAL);
      // Up to 64 MiB each; the sends stop once the bridge has refused.
      for (int sent = 0; sent < 64; ++sent) {
        if (send(socket_fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) {
          break;
        }
      }
      response = read_response(socket_fd);
      close(socket_fd);
    });
  }
  for (std::thread& sender : senders) {
    sender.join();
  }
  for (const Response& response : responses) {
    EXPECT_EQ(response.status, 403);
  }
  EXPECT_LT(resident_kib(bridge.pid()) - before, 64 * 1024);
  EXPECT_EQ(served_with_token(bridge).status, 200);
}

TEST(BridgeServeLimits, RequestsThatStallAreAnsweredWithATimeout) {
  ServeBridge bridge({});
  // A head that never ends.
  const auto started = std::chrono::steady_clock::now();
  const Response partial = bridge.send_raw("GET /?token=" + bridge.token + " HTTP/1.1\r\nHost: " + bridge.host(), 60);
  EXPECT_EQ(partial.status, 408);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 50s);
  // A body that stops short of its length.
  const Response stalled = bridge.send_raw("POST /invoke HTTP/1.1\r\nHost: " + bridge.host() +
                                               "\r\nX-Orlumi-Token: " + bridge.token +
                                               "\r\nContent-Length: 100\r\n\r\n{\"cmd\":",
                                           60);
  EXPECT_EQ(stalled.status, 408);
  EXPECT_TRUE(bridge.running());
}

TEST(BridgeServeLimits, AmbiguousOrOversizedHeadsAreRefused) {
  ServeBridge bridge({});
  const std::string host = "Host: " + bridge.host();
  const std::string token = "X-Orlumi-Token: " + bridge.token;
  const std::string invoke = R"({"cmd":"take_pending_open","args":{}})";
  const std::string length = "Content-Length: " + std::to_string(invoke.size());
  struct Row {
    std::string name;
    std::vector<std::string> headers;
    int status;
  };
  const std::vector<Row> rows = {
      {"one of each", {host, token, length}, 200},
      {"two hosts", {host, "Host: attacker.example", token, length}, 400},
      {"the same host twice", {host, host, token, length}, 400},
      {"two lengths", {host, token, length, "Content-Length: 0"}, 400},
      {"two origins", {host, token, length, "Origin: " + bridge.origin(), "Origin: http://attacker.example"}, 400},
      {"two tokens", {host, token, "X-Orlumi-Token: 0", length}, 400},
      {"a signed length", {host, token, "Content-Length: +" + std::to_string(invoke.size())}, 400},
      {"a head over 64 KiB in one line", {host, token, length, "X-Filler: " + std::string(70'000, 'a')}, 431},
  };
  for (const Row& row : rows) {
    std::string text = "POST /invoke HTTP/1.1\r\n";
    for (const std::string& header : row.headers) {
      text += header + "\r\n";
    }
    EXPECT_EQ(bridge.send_raw(text + "\r\n" + invoke).status, row.status) << row.name;
  }
  // The cap holds for the head as a whole, however it is split into lines.
  std::string many_lines = "GET /?token=" + bridge.token + " HTTP/1.1\r\n" + host + "\r\n";
  while (many_lines.size() < 70'000) {
    many_lines += "X-Filler: " + std::string(1000, 'a') + "\r\n";
  }
  EXPECT_EQ(bridge.send_raw(many_lines + "\r\n").status, 431);
  std::string just_under = "GET /?token=" + bridge.token + " HTTP/1.1\r\n" + host + "\r\n";
  while (just_under.size() < 60'000) {
    just_under += "X-Filler: " + std::string(1000, 'a') + "\r\n";
  }
  EXPECT_EQ(bridge.send_raw(just_under + "\r\n").status, 200);
}

TEST(BridgeServeLimits, LongBadInputIsAnsweredWithAShortError) {
  ServeBridge bridge({});
  const std::string token = "X-Orlumi-Token: " + bridge.token;
  const std::string ellipsis = "\u2026";
  // An unterminated string came back whole in the error (100 MB of it in
  // the report).
  const std::string unterminated_path = R"({"cmd":"load_document","args":{"path":")" + std::string(4'000'000, 'a');
  const Response unterminated = bridge.request("POST", "/invoke", {token}, unterminated_path, 120);
  EXPECT_EQ(unterminated.status, 200);
  EXPECT_EQ(unterminated.body,
            R"({"ok":false,"error":"invalid request: parse error at line 1, column 4000040: syntax error while )"
            R"(parsing value - invalid string: missing closing quote; last read: '\")" +
                std::string(63, 'a') + ellipsis + R"('"})");
  const std::string name(1'000'000, 'x');
  EXPECT_EQ(bridge.request("POST", "/invoke", {token}, R"({"cmd":")" + name + R"(","args":{}})", 120).body,
            R"({"ok":false,"error":"Command )" + std::string(64, 'x') + ellipsis + R"( not found"})");
  const Response wrong_type = bridge.request(
      "POST", "/invoke", {token},
      R"({"cmd":"save_document","args":{"path":"/x.md","original":"","edits":")" + name + R"("}})", 120);
  EXPECT_EQ(wrong_type.body,
            R"({"ok":false,"error":"invalid args `edits` for command `save_document`: invalid type: string \")" +
                std::string(64, 'x') + ellipsis + R"(\", expected a sequence"})");
}

TEST(BridgeServeLimits, AnEventStreamThatStopsReadingIsDropped) {
  ServeBridge bridge({});
  const std::string token = "X-Orlumi-Token: " + bridge.token;
  ASSERT_EQ(bridge.request("POST", "/invoke", {token},
                           R"({"cmd":"plugin:event|listen","args":{"event":"open-file","handler":3}})")
                .status,
            200);
  // A page that stopped reading, with little room on its side, and one that reads.
  const int stopped = bridge.open_event_stream(4096);
  const int reading = bridge.open_event_stream(1 << 20);
  ASSERT_GE(stopped, 0);
  ASSERT_GE(reading, 0);
  // Each push carries a long path; together they are twice what the bridge's
  // side of the stopped stream can grow to hold. Once that was full, every
  // push waited half a minute for the reader.
  const std::string filler(60'000, 'a');
  const std::size_t pushes = 2 * (largest_send_buffer() + filler.size()) / filler.size();
  std::string received;
  char buffer[65536];
  for (std::size_t i = 0; i < pushes; ++i) {
    const std::string path = "/tmp/orlumi-push-" + std::to_string(i) + "-" + filler;
    const Response pushed = bridge.request("POST", "/test/open", {token}, R"({"urls":["file://)" + path + R"("]})");
    ASSERT_EQ(pushed.status, 200) << "push " << i;
    // The reading page gets every event, the stopped one notwithstanding.
    const std::string expected = R"("payload":")" + path + R"(")";
    ssize_t got = 0;
    while (received.find(expected) == std::string::npos && (got = recv(reading, buffer, sizeof buffer, 0)) > 0) {
      received.append(buffer, static_cast<std::size_t>(got));
    }
    ASSERT_NE(received.find(expected), std::string::npos) << "push " << i;
    received.erase(0, received.find(expected) + expected.size());
  }
  // The stopped stream was closed: what it holds ends instead of waiting.
  ssize_t got = 0;
  while ((got = recv(stopped, buffer, sizeof buffer, 0)) > 0) {
  }
  EXPECT_EQ(got, 0);
  close(stopped);
  close(reading);
  EXPECT_TRUE(bridge.running());
}

}  // namespace
}  // namespace orlumi::testing_support
