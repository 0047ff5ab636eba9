// Error texts quote outside input only in part: a string of any length in a
// request or a file gives an error of a few hundred bytes at most.

#include "orlumi/core/error_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "orlumi/core/json.hpp"

namespace orlumi {
namespace {

std::string padlocks(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += "\U0001F512";
  }
  return out;
}

TEST(ErrorText, QuotedTextIsCutAtACharacterWithAnEllipsis) {
  struct Row {
    std::string name;
    std::string text;
    std::string shown;
  };
  const std::string limit(kQuotedTextLimit, 'a');
  const Row rows[] = {
      {"short", "abc", "abc"},
      {"exactly the limit", limit, limit},
      {"one byte over", limit + "b", limit + "\u2026"},
      {"a character across the limit", std::string(kQuotedTextLimit - 1, 'a') + "\u00e9",
       std::string(kQuotedTextLimit - 1, 'a') + "\u2026"},
      {"four-byte characters", std::string(42, 'a') + padlocks(6), std::string(42, 'a') + padlocks(5) + "\u2026"},
      {"bytes that are not UTF-8", std::string(200, '\x80'), std::string(kQuotedTextLimit - 3, '\x80') + "\u2026"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(shorten_quoted(row.text), row.shown) << row.name;
  }
}

TEST(ErrorText, AReaderErrorQuotesOnlyTheStartOfItsToken) {
  const auto unterminated = json::parse("{\"key\": \"" + std::string(1'000'000, 'a'));
  ASSERT_FALSE(unterminated);
  EXPECT_EQ(unterminated.error(),
            "parse error at line 1, column 1000010: syntax error while parsing value - invalid string: missing closing "
            "quote; last read: '\"" + std::string(kQuotedTextLimit - 1, 'a') + "\u2026'");
  // A bad token that is short stays whole, and the expectation after it stays.
  const auto literal = json::parse("[1,2,x]");
  ASSERT_FALSE(literal);
  EXPECT_EQ(literal.error(),
            "parse error at line 1, column 6: syntax error while parsing value - invalid literal; last read: '2,x'");
  const auto trailing = json::parse_strict("{} " + std::string(100'000, 'z'));
  ASSERT_FALSE(trailing);
  EXPECT_LE(trailing.error().size(), 200U) << trailing.error();
  EXPECT_NE(trailing.error().find("; expected end of input"), std::string::npos) << trailing.error();
  // A token that imitates the reader's own wording is still bounded.
  const auto imitation = json::parse("\"'; expected " + std::string(100'000, 'a'));
  ASSERT_FALSE(imitation);
  EXPECT_LE(imitation.error().size(), kErrorTextLimit + 3) << imitation.error();
}

// Once a number of a thousand digits was quoted for 375 bytes.
TEST(ErrorText, ANumberTooLargeIsQuotedOnlyInPart) {
  const auto long_number = json::parse("[" + std::string(1'000, '9') + "]");
  ASSERT_FALSE(long_number);
  EXPECT_EQ(long_number.error(), "number overflow parsing '" + std::string(kQuotedTextLimit, '9') + "\u2026'");
  const auto short_number = json::parse("{\"fontSize\": 1e999}");
  ASSERT_FALSE(short_number);
  EXPECT_EQ(short_number.error(), "number overflow parsing '1e999'");
}

TEST(ErrorText, ValuesNamedInTypeErrorsAreShortened) {
  const std::string long_text(100'000, 'q');
  EXPECT_EQ(json::invalid_type(json::Json(long_text), "a sequence"),
            "invalid type: string \"" + std::string(kQuotedTextLimit, 'q') + "\u2026\", expected a sequence");
  EXPECT_EQ(json::invalid_type(json::Json("x"), "a sequence"), "invalid type: string \"x\", expected a sequence");
  const auto duplicate = json::parse_strict("{\"" + long_text + "\": 1, \"" + long_text + "\": 2}");
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error(), "duplicate field `" + std::string(kQuotedTextLimit, 'q') + "\u2026`");
}

}  // namespace
}  // namespace orlumi
