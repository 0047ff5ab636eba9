/*
 * Checks that take_long_strings cuts long string literals out of a JSON text, leaves "" in their
 * place and returns each value with its ordinal. The library's own parse is the measure of which
 * literals must be taken and what value they must give. Separate tests pin the numbering and the
 * inputs that yield nothing.
 */
#include "orlumi/core/json_long_strings.hpp"

#include <gtest/gtest.h>

#include "orlumi/core/json.hpp"

namespace orlumi::json {

// A literal is taken out exactly when the library's reader accepts it, and
// then with the reader's value.
TEST(JsonLongStrings, TakesWhatTheReaderAcceptsWithTheReadersValue) {
  struct Case {
    const char* name;
    std::string literal;  // between the quotes, before the padding
  };
  // No row states its outcome, as the library's parse decides it. "\x1F" and "\x7F" stand apart
  // from "b" because a C++ hex escape would take the b as another digit.
  const Case cases[] = {
      {"plain", "text"},
      {"escapes", R"(\" \\ \/ \b \f \n \r \t)"},
      {"unicode_escapes", R"(\u00e9\u20AC\u0000)"},
      {"surrogate_pair", R"(\ud83c\udfb5)"},
      {"raw_utf8", "\u00e9\u20ac\U0001F3B5"},
      {"backslashes_before_the_close", R"(\\\\)"},
      {"escaped_quote_at_the_end", R"(\\\")"},
      {"lone_high_surrogate", R"(\ud83c x)"},
      {"high_surrogate_then_other_escape", R"(\ud83c\n)"},
      {"lone_low_surrogate", R"(\udfb5)"},
      {"short_unicode_escape", R"(\u12 )"},
      {"unknown_escape", R"(\x41)"},
      {"control_character", "a\tb"},
      {"line_feed", "a\nb"},
      {"last_control_character", "a\x1F" "b"},
      {"invalid_utf8", "a\xC3(b"},
      {"surrogate_in_utf8", "\xED\xA0\x80"},
      {"delete_is_allowed", "a\x7F" "b"},
  };
  const std::string padding(100, 'p');
  for (const Case& c : cases) {
    // The padding lifts every literal past the minimum of 50. Only the second form puts
    // backslashes right before the closing quote, where an escaped quote must be told from a real
    // one.
    for (const std::string& literal : {c.literal + padding, padding + c.literal}) {
      const std::string text = R"({"k":")" + literal + R"("})";
      // The library's own reader: ours also mends lone surrogates before reading.
      const Json reader = Json::parse(text, nullptr, /*allow_exceptions=*/false);
      const auto taken = take_long_strings(text, 50);
      ASSERT_EQ(taken.has_value(), !reader.is_discarded()) << c.name;
      if (taken) {
        EXPECT_EQ(taken->text, R"({"k":""})") << c.name;
        ASSERT_EQ(taken->strings.size(), 1U) << c.name;
        // The key "k" is literal 0, its value literal 1.
        EXPECT_EQ(taken->strings[0].ordinal, 1U) << c.name;
        EXPECT_EQ(taken->strings[0].value, reader["k"].get<std::string>()) << c.name;
      }
    }
  }
}

// Counted from zero: short 0, x 1, long 2, long_a 3, l 4, long_b 5. The bare number in the array
// has no ordinal.
TEST(JsonLongStrings, OrdinalsCountEveryLiteralKeysIncluded) {
  const std::string long_a(60, 'a');
  const std::string long_b(60, 'b');
  const std::string text = R"({"short":"x","long":")" + long_a + R"(","l":[1,")" + long_b + R"("],"end":"y"})";
  const auto taken = take_long_strings(text, 50);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->text, R"({"short":"x","long":"","l":[1,""],"end":"y"})");
  ASSERT_EQ(taken->strings.size(), 2U);
  EXPECT_EQ(taken->strings[0].ordinal, 3U);
  EXPECT_EQ(taken->strings[0].value, long_a);
  EXPECT_EQ(taken->strings[1].ordinal, 5U);
  EXPECT_EQ(taken->strings[1].value, long_b);
}

TEST(JsonLongStrings, NothingToTakeOrNoClosingQuote) {
  EXPECT_FALSE(take_long_strings(R"({"a":"short","b":[1,2,3]})", 50));
  EXPECT_FALSE(take_long_strings(R"({"a":")" + std::string(60, 'a'), 50));
  // The backslash makes the last quote part of the string, so the literal never closes.
  EXPECT_FALSE(take_long_strings(R"({"a":")" + std::string(60, 'a') + R"(\"})", 50));
}

}  // namespace orlumi::json
