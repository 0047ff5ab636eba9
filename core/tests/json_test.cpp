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

// The page escapes a lone UTF-16 surrogate when it writes JSON (a note cut
// at a fixed length can split an emoji); every reader takes it as U+FFFD.
TEST(Json, LoneSurrogateEscapesReadAsReplacementCharacters) {
  struct Case {
    const char* name;
    const char* text;
    const char* value;  // UTF-8
  };
  const Case cases[] = {
      {"pair_kept", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {"upper_case_pair_kept", R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
      {"high_at_the_end", R"("cut \ud83d")", "cut \xEF\xBF\xBD"},
      {"low_alone", R"("\ude00 rest")", "\xEF\xBF\xBD rest"},
      {"high_before_text", R"("\uD83Dx")", "\xEF\xBF\xBDx"},
      {"high_before_another_escape", R"("\ud83d\n")", "\xEF\xBF\xBD\n"},
      {"two_highs_then_low", R"("\ud83d\ud83d\ude00")", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"low_then_high", R"("\ude00\ud83d")", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"escaped_backslash_is_text", R"("\\ud83d")", "\\ud83d"},
      {"backslash_then_lone", R"("\\\ud83d")", "\\\xEF\xBF\xBD"},
      {"other_escapes_unchanged", R"("\u00e9\t\"")", "\xC3\xA9\t\""},
  };
  for (const Case& c : cases) {
    for (const auto& reader : {parse, parse_strict}) {
      auto value = reader(c.text);
      ASSERT_TRUE(value) << c.name << ": " << value.error();
      EXPECT_EQ(value->get<std::string>(), c.value) << c.name;
    }
  }
  // Nothing to mend: no copy is made; a mended text keeps its length.
  EXPECT_FALSE(mend_lone_surrogates(R"({"a":"\ud83d\ude00 \\ud800"})"));
  EXPECT_EQ(mend_lone_surrogates(R"(["\ud800", 1])").value(), R"(["\ufffd", 1])");
  // A cut escape is still refused by the reader.
  EXPECT_FALSE(parse(R"("\ud8")"));
}

}  // namespace orlumi::json
