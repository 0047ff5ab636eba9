#include "orlumi/core/json.hpp"

#include <gtest/gtest.h>

namespace orlumi::json {

TEST(Json, ParseKeepsTheLastOfRepeatedKeys) {
  auto value = parse(R"({"a":1,"a":2})");
  ASSERT_TRUE(value);
  EXPECT_EQ((*value)["a"], 2);
}

TEST(Json, StrictParseRefusesRepeatedKeysAtAnyDepth) {
  EXPECT_TRUE(parse_strict(R"({"a":{"b":1},"c":{"b":2}})"));
  auto nested = parse_strict(R"({"editor":{"fontSize":1,"fontSize":2}})");
  ASSERT_FALSE(nested);
  EXPECT_EQ(nested.error(), "duplicate field `fontSize`");
  EXPECT_FALSE(parse_strict(R"({"a":1,"a":1})"));
}

TEST(Json, TrailingTextIsRefused) {
  EXPECT_TRUE(parse("{} \n"));
  auto trailing = parse("{} x");
  ASSERT_FALSE(trailing);
  EXPECT_EQ(trailing.error().find("[json"), std::string::npos) << trailing.error();
}

TEST(Json, TypeMessages) {
  EXPECT_EQ(invalid_type(Json(nullptr), "a string"), "invalid type: null, expected a string");
  EXPECT_EQ(invalid_type(Json(1.5), "u8"), "invalid type: floating point `1.5`, expected u8");
  EXPECT_EQ(invalid_type(Json("true"), "a boolean"), "invalid type: string \"true\", expected a boolean");
}

}  // namespace orlumi::json
