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

// Objects of two keys nested deeply: growing such an object copies its
// members recursively, which overflowed the stack before the limit.
static std::string nested_objects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) {
    text += R"({"k":1,"v":)";
  }
  text += "0";
  text.append(static_cast<std::size_t>(depth), '}');
  return text;
}

TEST(Json, NestingBeyondTheLimitIsRefusedByEveryReader) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {"at_the_limit", nested_objects(kMaxDepth), ""},
      {"one_deeper", nested_objects(kMaxDepth + 1), "recursion limit exceeded at line 1 column 1409"},
      {"far_deeper", nested_objects(20000), "recursion limit exceeded at line 1 column 1409"},
      {"arrays", "\n  " + std::string(200, '['), "recursion limit exceeded at line 2 column 131"},
      {"brackets_in_strings", "[\"" + std::string(500, '[') + "\\\"\"]", ""},
  };
  for (const Case& c : cases) {
    for (const auto& reader : {parse, parse_strict}) {
      auto value = reader(c.text);
      if (*c.error == '\0') {
        EXPECT_TRUE(value) << c.name << ": " << value.error();
      } else {
        ASSERT_FALSE(value) << c.name;
        EXPECT_EQ(value.error(), c.error) << c.name;
      }
    }
  }
}

TEST(Json, TypeMessages) {
  EXPECT_EQ(invalid_type(Json(nullptr), "a string"), "invalid type: null, expected a string");
  EXPECT_EQ(invalid_type(Json(1.5), "u8"), "invalid type: floating point `1.5`, expected u8");
  EXPECT_EQ(invalid_type(Json("true"), "a boolean"), "invalid type: string \"true\", expected a boolean");
}

}  // namespace orlumi::json
