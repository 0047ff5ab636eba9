#include "orlumi/core/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "orlumi/core/unicode.hpp"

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

// Random strings of the bytes the writer treats apart: plain ASCII, escaped
// bytes, valid sequences of every length and broken ones, at every alignment.
static std::string random_string(std::mt19937& random) {
  static const std::string pieces[] = {
      "a",        "Zz09 ",       "\"",          "\\",         "/",           "\x7F",       std::string(1, '\0'),
      "\x01",     "\b",          "\t",          "\n",          "\f",          "\r",          "\x1F",
      "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB5", "\xEF\xBF\xBD", "\x80",        "\xC0\xAF",    "\xED\xA0\x80",
      "\xF4\x90\x80\x80", "\xE2\x82", "\xF0\x9F\x8E", "\xFF",     "<p>",         "line feed\n"};
  std::string text;
  const std::size_t parts = random() % 40;
  for (std::size_t i = 0; i < parts; ++i) {
    const std::string& piece = pieces[random() % std::size(pieces)];
    // Mostly clean text, so that invalid bytes also turn up after long valid runs.
    text += random() % 3 == 0 ? piece : std::string(random() % 20, 'x');
  }
  return text;
}

static Json random_value(std::mt19937& random, int depth) {
  switch (random() % (depth > 3 ? 6 : 8)) {
    case 0: return nullptr;
    case 1: return random() % 2 == 0;
    case 2: return -static_cast<std::int64_t>(random()) * 1000003;
    case 3: return static_cast<std::uint64_t>(random()) << 32 | random();
    case 4: {
      const double floats[] = {0.5,  -0.0, 1e300, 3.141592653589793, std::nan(""), 1.0 / 3.0, 1734447600.123456,
                               1e-7, 1.5e21, 5e-324, -1e16, 1e15, 0.0001};
      return floats[random() % std::size(floats)];
    }
    case 5: return random_string(random);
    case 6: {
      Json array = Json::array();
      for (std::size_t i = random() % 5; i > 0; --i) {
        array.push_back(random_value(random, depth + 1));
      }
      return array;
    }
    default: {
      Json object = Json::object();
      for (std::size_t i = random() % 5; i > 0; --i) {
        object[random_string(random)] = random_value(random, depth + 1);
      }
      return object;
    }
  }
}

TEST(Json, TextIsTheLibrarysCompactDumpByteForByte) {
  std::mt19937 random(19);
  for (int i = 0; i < 3000; ++i) {
    const Json value = random_value(random, 0);
    ASSERT_EQ(to_text(value), value.dump(-1, ' ', false, Json::error_handler_t::replace)) << i;
  }
  const Json binary = Json::binary({1, 2, 255});
  const Json holder = {{"b", binary}};
  EXPECT_EQ(to_text(holder), holder.dump());
}

// Pieces are cut inside long strings; a cut must never split a character.
TEST(Json, WrittenPiecesJoinToTheText) {
  std::string long_text;
  while (long_text.size() < 3'000'000) {
    long_text += "line \"\u00e9\u20ac\U0001F3B5\"\n";
  }
  const Json values[] = {
      Json{{"id", 1}, {"ok", true}, {"value", long_text}},
      Json{{"value", long_text + "\xFF"}},  // invalid: the library's replacement
      Json::array({long_text.substr(1), long_text.substr(2), long_text.substr(3)}),
      Json{{"small", "x"}},
  };
  for (const Json& value : values) {
    std::string joined;
    std::size_t pieces = 0;
    write_text(value, [&](std::string_view piece) {
      joined += piece;
      ++pieces;
      EXPECT_TRUE(unicode::is_valid_utf8(piece));
    });
    EXPECT_EQ(joined, to_text(value));
    EXPECT_LE(pieces, joined.size() / 500'000 + 1);
  }
}

// An answer written as text directly stands in its envelope as if its value
// had been built: whole or in pieces, small or of megabytes.
TEST(Json, PrewrittenTextStandsInItsPlace) {
  std::string long_text;
  while (long_text.size() < 3'000'000) {
    long_text += "<p>\"\u00e9\"</p>\n";
  }
  for (const Json& value : {Json(nullptr), Json::array(), Json{{"a", Json::array({1, "\u00e9\n"})}},
                            Json{{"blocks", Json::array({Json{{"html", long_text}}})}}}) {
    const Json built = {{"id", 7}, {"ok", true}, {"value", value}};
    const Json carried = {{"id", 7}, {"ok", true}, {"value", prewritten(to_text(value))}};
    EXPECT_EQ(to_text(carried), to_text(built));
    std::string joined;
    write_text(carried, [&](std::string_view piece) { joined += piece; });
    EXPECT_EQ(joined, to_text(built));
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
