#include "orlumi/core/unicode.hpp"

#include <gtest/gtest.h>

#include <random>

namespace orlumi::unicode {

struct TrimCase {
  const char* name;
  std::string input;
  std::string expected;
};

class TrimTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, TrimsWhiteSpaceCodePoints) { EXPECT_EQ(trim(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, TrimTest,
    testing::Values(TrimCase{"ascii", " \t a b \r\n", "a b"},
                    TrimCase{"no_break_space_and_ideographic", "\u00A0\u3000x\u2028", "x"},
                    TrimCase{"zero_width_space_is_not_white_space", "\u200Bx\u200B", "\u200Bx\u200B"},
                    TrimCase{"all_space", " \u00A0 ", ""},
                    TrimCase{"invalid_bytes_stay", "\xFF x \xFE", "\xFF x \xFE"},
                    TrimCase{"empty", "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Unicode, LowerCasingIsFullAndLocaleIndependent) {
  EXPECT_EQ(to_lower("Notes.MD"), "notes.md");
  EXPECT_EQ(to_lower("ÄÖÜ"), "äöü");
  EXPECT_EQ(to_lower("\u0130"), "i\u0307");  // dotted capital I lower-cases to two code points
  EXPECT_EQ(to_lower("ΟΔΟΣ"), "οδος");      // final sigma
  EXPECT_EQ(to_lower("a\xFF"), "a\uFFFD");
}

TEST(Unicode, Utf8Validation) {
  EXPECT_TRUE(is_valid_utf8("plain"));
  EXPECT_TRUE(is_valid_utf8("\uFFFD and \U0001F600"));
  EXPECT_FALSE(is_valid_utf8("\xC3"));
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));      // an overlong form
  EXPECT_EQ(to_valid_utf8("a\xFF" "b"), "a\uFFFD" "b");
}

// ASCII is skipped a word at a time: what follows a run must be judged at every alignment.
TEST(Unicode, Utf8AndAsciiChecksAfterRunsOfAnyLength) {
  for (std::size_t run = 0; run < 20; ++run) {
    const std::string ascii(run, 'a');
    EXPECT_TRUE(is_ascii(ascii)) << run;
    EXPECT_TRUE(is_valid_utf8(ascii + "\u00E9" + ascii)) << run;
    EXPECT_FALSE(is_ascii(ascii + "\u00E9")) << run;
    EXPECT_FALSE(is_valid_utf8(ascii + "\x80" + ascii)) << run;
    EXPECT_FALSE(is_valid_utf8(ascii + "\xE2\x82")) << run;  // cut at the end
    EXPECT_FALSE(is_valid_utf8(ascii + "\xF4\x90\x80\x80")) << run;  // above U+10FFFF
  }
}

// Valid stretches are copied whole: the result must be what decoding one
// character at a time and writing it back gives, for any bytes.
TEST(Unicode, ToValidUtf8ReplacesExactlyWhatDecodingRefuses) {
  static const char* const kPieces[] = {"a", "plain text ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB5", "\xEF\xBF\xBD",
                                        "\x80", "\xC3", "\xE2\x82", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80",
                                        "\xFF", "\xF0\x9F\x8E"};
  std::mt19937 random(5);
  for (int i = 0; i < 5000; ++i) {
    std::string bytes;
    for (std::size_t n = random() % 30; n > 0; --n) {
      bytes += kPieces[random() % std::size(kPieces)];
    }
    std::string decoded;
    for (std::size_t offset = 0; offset < bytes.size();) {
      std::size_t length = 0;
      append_utf8(decoded, decode_at(bytes, offset, length));
      offset += length;
    }
    ASSERT_EQ(to_valid_utf8(bytes), decoded) << i;
    ASSERT_EQ(is_valid_utf8(bytes), decoded == bytes) << i;
  }
}

TEST(Unicode, CharBoundaries) {
  const std::string text = "a\u00E9b";  // a, two-byte é, b
  EXPECT_TRUE(is_char_boundary(text, 0));
  EXPECT_TRUE(is_char_boundary(text, 1));
  EXPECT_FALSE(is_char_boundary(text, 2));
  EXPECT_TRUE(is_char_boundary(text, 3));
  EXPECT_TRUE(is_char_boundary(text, 4));
  EXPECT_FALSE(is_char_boundary(text, 5));
}

}  // namespace orlumi::unicode
