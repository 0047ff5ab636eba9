/*
 * Runs the bridge through a client that sends one request at a time and pairs each answer with the
 * id its request was given. Each test starts its own client, so pending files and events never
 * carry over from one test to the next. Events share the output with answers and are told apart by
 * their `event` key.
 */
#include <gtest/gtest.h>

#include "orlumi/commands/dispatcher.hpp"
#include "orlumi/testing/bridge_client.hpp"

namespace orlumi::testing_support {

using json::Json;

TEST(BridgeStdio, EveryCommandAnswersAndTheBridgeExitsCleanly) {
  BridgeClient bridge;
  for (const auto& row : commands::catalogue()) {
    // With no arguments many commands can only fail to decode; that passes as long as the failure
    // carries a text.
    const BridgeAnswer answer = bridge.call(std::string(row.name), Json::object());
    if (!answer.ok) {
      EXPECT_FALSE(answer.error.empty()) << row.name;
    }
  }
  EXPECT_EQ(bridge.finish(), 0);
}

TEST(BridgeStdio, UnknownNamesAnswerNotFound) {
  BridgeClient bridge;
  for (const char* name : {"Analyze", "analyze ", "plugin:fs|read_file"}) {
    // The arguments don't matter here: names match byte for byte, so a capital or a trailing space
    // is enough to miss.
    const BridgeAnswer answer = bridge.call(name, Json::parse(R"({"source":7})"));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, std::string("Command ") + name + " not found");
  }
}

TEST(BridgeStdio, DecodingFailuresAreAnsweredWithTheirText) {
  BridgeClient bridge;
  const BridgeAnswer answer = bridge.call("play_audio", Json::parse(R"({"byte":[1]})"));
  EXPECT_EQ(answer.error, "invalid args `bytes` for command `play_audio`: command play_audio missing required key bytes");
  // One bad element fails the whole array: 0 is a valid byte, 1.5 is not, and the error quotes the
  // element.
  const BridgeAnswer bad_byte = bridge.call("play_audio", Json::parse(R"({"bytes":[0,1.5]})"));
  EXPECT_EQ(bad_byte.error,
            "invalid args `bytes` for command `play_audio`: invalid type: floating point `1.5`, expected u8");
}

TEST(BridgeStdio, LaunchArgumentIsPendingOnce) {
  // `a.txt` is passed over and `Notes.MD` matches despite its capitals; `b.md` is not kept for the
  // second call, which gets null.
  BridgeClient bridge({"a.txt", "Notes.MD", "b.md"});
  EXPECT_EQ(bridge.call("take_pending_open").value, "Notes.MD");
  EXPECT_EQ(bridge.call("take_pending_open").value, nullptr);
}

TEST(BridgeStdio, OpenRequestsAndMenuItemsBecomeEvents) {
  BridgeClient bridge({"launch.md"});
  bridge.wait_answer(bridge.send({{"open", {"file:///A.md", "file://elsewhere/x.md", "file:///My%20B.md"}}}));
  for (const char* item : {"about", "About", "settings", "help", "quit"}) {
    bridge.wait_answer(bridge.send({{"menu", item}}));
  }
  // The latest opened file replaces `launch.md` as the pending one, with `%20` decoded to a space.
  EXPECT_EQ(bridge.call("take_pending_open").value, "/My B.md");
  std::vector<Json> events;
  for (const Json& line : bridge.lines()) {
    if (line.contains("event")) {
      events.push_back(line);
    }
  }
  // Eight inputs give six events: the URL with a host and the capitalised `About` yield none, and
  // `quit` arrives as `close-requested`.
  const std::vector<Json> expected{
      Json::parse(R"({"event":"open-file","payload":"/A.md"})"),
      Json::parse(R"({"event":"open-file","payload":"/My B.md"})"),
      Json::parse(R"({"event":"menu:about","payload":null})"),
      Json::parse(R"({"event":"menu:settings","payload":null})"),
      Json::parse(R"({"event":"menu:help","payload":null})"),
      Json::parse(R"({"event":"close-requested","payload":null})"),
  };
  EXPECT_EQ(events, expected);
}

TEST(BridgeStdio, LargeByteArgumentsAreQueued) {
  BridgeClient bridge;
  Json bytes = Json::array();
  for (int i = 0; i < 1'000'000; ++i) {
    // The remainder keeps each value within 0 to 255, so none is refused as a byte.
    bytes.push_back(i % 256);
  }
  const BridgeAnswer answer = bridge.call("play_audio_bg", {{"bytes", bytes}});
  EXPECT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value, nullptr);
}

TEST(BridgeStdio, MalformedRequestLinesAreAnsweredNotFatal) {
  BridgeClient bridge;
  const long id = bridge.send({{"cmd", 5}});
  EXPECT_EQ(bridge.wait_answer(id).error, "invalid request: `cmd` must be a string");
  // A good call after the bad one shows that the bridge still reads requests.
  EXPECT_EQ(bridge.call("take_pending_open").value, nullptr);
  EXPECT_EQ(bridge.finish(), 0);
}

}  // namespace orlumi::testing_support
