#include "orlumi/commands/request.hpp"

#include <gtest/gtest.h>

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

TEST(Request, ALoneSurrogateInAnArgumentReadsAsAReplacementCharacter) {
  // A note's start cut through an emoji, as the page sends it.
  auto request = parse_request(R"({"id":7,"cmd":"ai_chat","args":{"system":"note \ud83d","bytes":[1,2]}})");
  ASSERT_TRUE(request) << request.error();
  EXPECT_EQ((*request)["args"]["system"], "note \xEF\xBF\xBD");
  EXPECT_TRUE((*request)["args"]["bytes"].is_binary());
}

}  // namespace orlumi::commands
