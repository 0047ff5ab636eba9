#include "orlumi/commands/request.hpp"

#include <gtest/gtest.h>

#include "orlumi/commands/args.hpp"

namespace orlumi::commands {

using json::Json;

TEST(Request, OnlyArgumentArraysOfBytesBecomeCompact) {
  auto request = parse_request(
      R"({"id":1,"cmd":"write_bytes","args":{"bytes":[0,255,7],"empty":[],"mixed":[1,"x"],"big":[1,256],)"
      R"("nested":{"inner":[1,2]},"lists":[[1,2]]},"other":[1,2]})");
  ASSERT_TRUE(request) << request.error();
  const Json& args = (*request)["args"];
  ASSERT_TRUE(args["bytes"].is_binary());
  const auto& bytes = args["bytes"].get_binary();
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), (std::vector<std::uint8_t>{0, 255, 7}));
  EXPECT_EQ(args["empty"], Json::array());
  EXPECT_EQ(args["mixed"], Json::parse(R"([1,"x"])"));
  EXPECT_EQ(args["big"], Json::parse("[1,256]"));
  EXPECT_EQ(args["nested"], Json::parse(R"({"inner":[1,2]})"));
  EXPECT_EQ(args["lists"], Json::parse("[[1,2]]"));
  EXPECT_EQ((*request)["other"], Json::parse("[1,2]"));
  EXPECT_EQ((*request)["id"], 1);
}

TEST(Request, ArgsBelowTheTopAreOrdinary) {
  auto request = parse_request(R"({"x":{"args":{"b":[1]}},"args":5})");
  ASSERT_TRUE(request);
  EXPECT_EQ((*request)["x"]["args"]["b"], Json::parse("[1]"));
  EXPECT_EQ((*request)["args"], 5);
}

TEST(Request, RepeatedKeysKeepTheLastAndGarbageIsRefused) {
  auto request = parse_request(R"({"args":{"path":"a","path":"b"}})");
  ASSERT_TRUE(request);
  EXPECT_EQ((*request)["args"]["path"], "b");
  auto trailing = parse_request(R"({"args":{}} x)");
  ASSERT_FALSE(trailing);
  EXPECT_NE(trailing.error().find("parse error"), std::string::npos) << trailing.error();
  EXPECT_FALSE(parse_request(R"({"args":[1,2)"));

  std::string deep = R"({"args":)";
  for (int i = 0; i < 20000; ++i) {
    deep += R"({"a":1,"b":)";
  }
  auto nested = parse_request(deep + "0" + std::string(20001, '}'));
  ASSERT_FALSE(nested);
  EXPECT_EQ(nested.error().rfind("recursion limit exceeded", 0), 0U) << nested.error();
}

// Long strings are decoded apart from the library's reader; requests must
// come out as the reader alone makes them, and fail with its messages.
TEST(Request, LongStringsReadAsTheLibraryReadsThem) {
  const std::string note = "# Title\n\n\"quoted\" \\ tab\t \u00e9 \U0001F3B5 " + std::string(5000, 'x') + "\n";
  const Json request = {{"id", 7}, {"cmd", "render_fragment"}, {"args", {{"text", note}, {"other", "short"}}}};
  auto parsed = parse_request(json::to_text(request));
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(*parsed, request);

  const std::string long_key(5000, 'k');
  auto keyed = parse_request(R"({"args":{")" + long_key + R"(":[1,2],"b":")" + std::string(5000, 'v') + R"("}})");
  ASSERT_TRUE(keyed) << keyed.error();
  EXPECT_TRUE((*keyed)["args"][long_key].is_binary());
  EXPECT_EQ((*keyed)["args"]["b"], std::string(5000, 'v'));

  const std::string text(5000, 'x');
  const std::string faults[] = {
      R"({"args":{"text":")" + text + "\x01" + R"("}})",   // a control character
      R"({"args":{"text":")" + text + R"(\q"}})",          // an unknown escape
      R"({"args":{"text":")" + text + "\xFF" + R"("}})",   // not UTF-8
      R"({"args":{"text":")" + text + R"("} x)",           // garbage after the request
      R"({"args":{"text":")" + text + R"(", "n": 1e }})",  // a fault after the long string
  };
  for (const std::string& fault : faults) {
    auto refused = parse_request(fault);
    ASSERT_FALSE(refused) << fault.substr(5000);
    auto reader = json::parse(fault);
    ASSERT_FALSE(reader);
    EXPECT_EQ(refused.error(), reader.error());
  }
}

TEST(Request, ALoneSurrogateInAnArgumentReadsAsAReplacementCharacter) {
  // A note's start cut through an emoji, as the page sends it.
  auto request = parse_request(R"({"id":7,"cmd":"ai_chat","args":{"system":"note \ud83d","bytes":[1,2]}})");
  ASSERT_TRUE(request) << request.error();
  EXPECT_EQ((*request)["args"]["system"], "note \xEF\xBF\xBD");
  EXPECT_TRUE((*request)["args"]["bytes"].is_binary());

  // A long note goes the long strings' own way, and reads the same.
  const std::string note(5000, 'x');
  auto long_request = parse_request(R"({"id":8,"cmd":"ai_chat","args":{"system":")" + note + R"(\ud83d"}})");
  ASSERT_TRUE(long_request) << long_request.error();
  EXPECT_EQ((*long_request)["args"]["system"], note + "\xEF\xBF\xBD");
}

// Long byte arrays are read straight into bytes before the library's reader
// sees the rest; a request must decode to the same bytes, or fail with the
// same text, as when the reader reads it all.
TEST(Request, LongByteArraysDecodeAsTheReaderReadsThem) {
  std::string clip;
  for (int i = 0; i < 5000; ++i) {
    clip += std::to_string(i % 256) + ",";
  }
  struct Case {
    const char* name;
    std::string bytes;  // the value of `bytes`
  };
  const Case cases[] = {
      {"every_value", "[" + clip + "255]"},
      {"whitespace", "[ " + clip + " 7 ]"},
      {"over_255", "[" + clip + "256]"},
      {"negative", "[" + clip + "-1]"},
      {"fraction", "[" + clip + "1.5]"},
      {"exponent", "[" + clip + "1e2]"},
      {"leading_zero", "[" + clip + "07]"},
      {"string_inside", "[" + clip + R"("7"])"},
      {"nested", "[" + clip + "[7]]"},
      {"null_inside", "[" + clip + "null]"},
      {"unterminated", "[" + clip + "7"},
      {"trailing_comma", "[" + clip + "]"},
      {"huge_number", "[" + clip + "123456789012345678901234567890]"},
  };
  for (const Case& c : cases) {
    const std::string text = R"({"id":1,"cmd":"play_audio","args":{"path":"a","bytes":)" + c.bytes + "}}";
    auto direct = parse_request(text);
    auto reader = json::parse(text);
    ASSERT_EQ(direct.has_value(), reader.has_value()) << c.name;
    if (!direct) {
      EXPECT_EQ(direct.error(), reader.error()) << c.name;
      continue;
    }
    const Args fast("play_audio", &(*direct)["args"]);
    const Args slow("play_audio", &(*reader)["args"]);
    const auto fast_bytes = fast.bytes("bytes");
    const auto slow_bytes = slow.bytes("bytes");
    ASSERT_EQ(fast_bytes.has_value(), slow_bytes.has_value()) << c.name;
    if (fast_bytes) {
      EXPECT_TRUE((*direct)["args"]["bytes"].is_binary()) << c.name;
      EXPECT_EQ(*fast_bytes, *slow_bytes) << c.name;
    } else {
      EXPECT_EQ(fast_bytes.error(), slow_bytes.error()) << c.name;
    }
    EXPECT_EQ(*fast.string("path"), "a") << c.name;
  }
}

// A long byte array anywhere else is an ordinary array of numbers, as the
// reader makes it; with long strings beside it, both come back in place.
TEST(Request, LongByteArraysOutsideTheArgumentsStayOrdinary) {
  Json numbers = Json::array();
  for (int i = 0; i < 2000; ++i) {
    numbers.push_back(i % 256);
  }
  const std::string note(5000, 'n');
  const Json request = {{"id", numbers},
                        {"cmd", "x"},
                        {"args", {{"text", note}, {"list", Json::array({numbers})}, {"record", {{"b", numbers}}}}}};
  auto parsed = parse_request(json::to_text(request));
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(*parsed, request);
}

}  // namespace orlumi::commands
