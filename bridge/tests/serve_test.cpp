// The web mode's gatekeeping, against the real `orlumi-bridge --serve`: every
// request needs the token, the Host must name the bridge itself, and commands
// are taken only from the bridge's own origin.

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serve_bridge.hpp"

namespace orlumi::testing_support {
namespace {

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
