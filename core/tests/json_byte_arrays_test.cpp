#include "orlumi/core/json_byte_arrays.hpp"

#include <gtest/gtest.h>

namespace orlumi::json {

using Bytes = std::vector<std::uint8_t>;

// An array is taken exactly when every element is a byte value written as
// the reader would read it as an unsigned integer; anything else is left in
// place, untouched, for the reader to refuse or read itself.
TEST(JsonByteArrays, TakesPlainByteValuesAndLeavesEverythingElse) {
  struct Case {
    const char* name;
    const char* array;
    std::optional<Bytes> bytes;  // nothing: left in place
  };
  const Case cases[] = {
      {"every_width", "[0,9,10,99,100,255]", Bytes{0, 9, 10, 99, 100, 255}},
      {"whitespace_around_elements", "[ 1 ,\t2\r\n, 3 ]", Bytes{1, 2, 3}},
      {"over_255", "[1,256]", std::nullopt},
      {"four_digits", "[1,1000]", std::nullopt},
      {"leading_zero", "[1,01]", std::nullopt},
      {"negative", "[1,-1]", std::nullopt},
      {"negative_zero", "[-0]", std::nullopt},
      {"fraction", "[1,1.5]", std::nullopt},
      {"integral_fraction", "[1.0]", std::nullopt},
      {"exponent", "[1e2]", std::nullopt},
      {"string_inside", R"([1,"2"])", std::nullopt},
      {"nested", "[1,[2]]", std::nullopt},
      {"trailing_comma", "[1,]", std::nullopt},
      {"missing_comma", "[1 2]", std::nullopt},
      {"empty", "[]", std::nullopt},
      {"blank", "[ ]", std::nullopt},
      {"unterminated", "[1,2", std::nullopt},
      {"literal", "[1,true]", std::nullopt},
      {"too_short", "[7]", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(R"({"a":"x[1]","b":)") + c.array + "}";
    const auto taken = take_byte_arrays(text, 2);  // the inner array of "nested" is too short
    ASSERT_EQ(taken.has_value(), c.bytes.has_value()) << c.name;
    if (taken) {
      EXPECT_EQ(taken->text, R"({"a":"x[1]","b":[]})") << c.name;
      ASSERT_EQ(taken->arrays.size(), 1U) << c.name;
      EXPECT_EQ(taken->arrays[0].ordinal, 0U) << c.name;
      EXPECT_EQ(taken->arrays[0].bytes, *c.bytes) << c.name;
    }
  }
}

// Ordinals count every array opened outside strings, those left in place
// and those nested in them included, so that the reader's callbacks find
// each taken array again.
TEST(JsonByteArrays, OrdinalsCountEveryArrayOutsideStrings) {
  const std::string text = R"({"s":"[\"[","a":[1,2,3],"l":[[4],[5,256],"]"],"b":[ 6 ,7 ],"c":[8]})";
  const auto taken = take_byte_arrays(text, 2);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->text, R"({"s":"[\"[","a":[],"l":[[4],[5,256],"]"],"b":[],"c":[8]})");
  ASSERT_EQ(taken->arrays.size(), 2U);
  EXPECT_EQ(taken->arrays[0].ordinal, 0U);
  EXPECT_EQ(taken->arrays[0].bytes, (Bytes{1, 2, 3}));
  EXPECT_EQ(taken->arrays[1].ordinal, 4U);
  EXPECT_EQ(taken->arrays[1].bytes, (Bytes{6, 7}));
}

TEST(JsonByteArrays, NothingWithoutALongArrayOrWithAnOpenString) {
  EXPECT_FALSE(take_byte_arrays(R"({"a":[1,2,3]})", 4));
  EXPECT_FALSE(take_byte_arrays(R"({"a":[1,2,3],"b":"open)", 1));
  EXPECT_FALSE(take_byte_arrays("", 1));
}

// Every byte value, as the page writes a clip: a million elements read in one pass.
TEST(JsonByteArrays, ReadsAHugeArrayOfEveryValue) {
  Bytes bytes(1'000'000);
  std::string text = R"({"cmd":"play_audio","args":{"bytes":[)";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 % 256);
    text += std::to_string(bytes[i]);
    text += i + 1 < bytes.size() ? "," : "]}}";
  }
  const auto taken = take_byte_arrays(text, 1024);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->text, R"({"cmd":"play_audio","args":{"bytes":[]}})");
  ASSERT_EQ(taken->arrays.size(), 1U);
  EXPECT_EQ(taken->arrays[0].bytes, bytes);
}

// An array that stops being bytes far in is read up to there only once, so
// deep or long texts stay linear.
TEST(JsonByteArrays, ANearlyByteArrayIsLeftInPlace) {
  std::string text = "[";
  for (int i = 0; i < 100'000; ++i) {
    text += "1,";
  }
  text += "1.5]";
  EXPECT_FALSE(take_byte_arrays(text, 1));
  const std::string deep = std::string(200'000, '[') + "1" + std::string(200'000, ']');
  const auto inner = take_byte_arrays(deep, 1);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->arrays[0].ordinal, 199'999U);
}

}  // namespace orlumi::json
