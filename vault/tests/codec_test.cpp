/*
 * Pins the base64 and hex forms that the vault's text formats are built on. Encoding is strict and
 * padded, while decoding forgives some whitespace and misplaced or absent padding but refuses
 * foreign characters; a final loop feeds one into the other.
 */
#include "orlumi/vault/codec.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace orlumi::vault::crypto {
namespace {

using testing_support::bytes;
using testing_support::text;

TEST(Codec, EncodesWithPadding) {
  EXPECT_EQ(b64_encode(bytes("abc")), "YWJj");
  EXPECT_EQ(b64_encode(bytes("ab")), "YWI=");
  EXPECT_EQ(b64_encode(bytes("a")), "YQ==");
  EXPECT_EQ(b64_encode(bytes("")), "");
  // The 24 bits split into 62, 63, 62, 63, the two values where the standard and URL-safe
  // alphabets differ.
  EXPECT_EQ(b64_encode(std::vector<std::uint8_t>{0xfb, 0xff, 0xbf}), "+/+/");
  EXPECT_EQ(hex_encode(std::vector<std::uint8_t>{0x00, 0xab}), "00ab");
  EXPECT_EQ(hex_encode({}), "");
}

struct DecodeRow {
  const char* name;
  std::string input;
  const char* decoded;  // null: Malformed
};

class Base64Decode : public testing::TestWithParam<DecodeRow> {};

TEST_P(Base64Decode, FollowsTheToleranceRules) {
  const auto& row = GetParam();
  auto result = b64_decode(row.input);
  if (row.decoded == nullptr) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), CryptoError::Malformed);
  } else {
    ASSERT_TRUE(result);
    EXPECT_EQ(text(*result), row.decoded);
  }
}

// "=" is skipped wherever it stands, and so are the whitespace characters shown, but not the
// vertical tab. "YR" carries 12 bits: eight make "a" and the last four, 0001, are dropped
// unchecked. A lone "Y" has six bits, too few for a byte. The row names become test name suffixes,
// so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, Base64Decode,
    testing::Values(DecodeRow{"padded", "YQ==", "a"}, DecodeRow{"unpadded", "YQ", "a"},
                    DecodeRow{"spaces_between", "Y Q = =", "a"}, DecodeRow{"trailing_line_feed", "YQ\n", "a"},
                    DecodeRow{"tab_form_feed_carriage_return", "\tY\fQ\r", "a"},
                    DecodeRow{"padding_in_the_middle", "YW=Jj", "abc"}, DecodeRow{"single_char_gives_nothing", "Y", ""},
                    DecodeRow{"empty", "", ""}, DecodeRow{"three_chars_two_bytes", "YWI", "ab"},
                    DecodeRow{"leftover_bits_unchecked", "YR", "a"}, DecodeRow{"url_safe_minus", "YW-j", nullptr},
                    DecodeRow{"url_safe_underscore", "YW_j", nullptr}, DecodeRow{"vertical_tab", "YW\vJj", nullptr},
                    DecodeRow{"bad_char_in_last_lone_group", "YWJjY!", nullptr},
                    DecodeRow{"bad_lone_final_char", "YWJj.", nullptr},
                    DecodeRow{"non_ascii", "YWJ\xc3\xa9", nullptr}, DecodeRow{"nul_byte", std::string("YW\0j", 4), nullptr}),
    [](const testing::TestParamInfo<DecodeRow>& row) { return std::string(row.param.name); });

TEST(Codec, RoundTripsEveryLength) {
  std::vector<std::uint8_t> data;
  // Lengths 0 to 69 pass through each remainder modulo 3 many times, and so through each amount of
  // padding.
  for (int length = 0; length < 70; ++length) {
    auto decoded = b64_decode(b64_encode(data));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, data);
    data.push_back(static_cast<std::uint8_t>(length * 37 + 11));
  }
}

}  // namespace
}  // namespace orlumi::vault::crypto
