/*
 * Turns JSON text into values, with the library's parse exceptions caught and returned as errors,
 * and words type mismatches for messages. A text first has its nesting counted, then its unpaired
 * surrogate escapes replaced, and only then reaches the library's parser. The plain and the
 * duplicate-refusing entry share that path; the latter adds a callback that watches keys as they
 * are read.
 */
#include "orlumi/core/json.hpp"

#include "orlumi/core/error_text.hpp"

#include <algorithm>
#include <set>
#include <vector>

namespace orlumi::json {

// Counts open brackets outside strings in a flat loop, so deep nesting is refused before the
// parser starts. Other malformed text passes and is left for the parser to report.
Expected<void> check_depth(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped byte, so the quote in `\"` does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '\n':
        ++line;
        // Columns count bytes from here: in "{", newline, two spaces, "[", the second bracket is
        // at offset 4, the line starts at 2, and the column is 3.
        line_start = i + 1;
        break;
      case '[':
      case '{':
        if (++depth > kMaxDepth) {
          return unexpected("recursion limit exceeded at line " + std::to_string(line) + " column " +
                            std::to_string(i - line_start + 1));
        }
        break;
      case ']':
      case '}':
        // Held at zero, so surplus closers cannot build up credit that lets later openers nest
        // past the limit.
        depth = depth > 0 ? depth - 1 : 0;
        break;
      default:
        break;
    }
  }
  return {};
}

// The value of the four hex digits at `at`, or -1.
static int hex4(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) {
    return -1;
  }
  int value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    }
    if (digit < 0) {
      return -1;
    }
    value = value * 16 + digit;
  }
  return value;
}

static bool is_high_surrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
static bool is_low_surrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Answers a corrected copy, or nothing when no escape needed changing, so ordinary text is not
// copied.
std::optional<std::string> mend_lone_surrogates(std::string_view text) {
  constexpr std::string_view kReplacement = "\\ufffd";
  std::optional<std::string> mended;
  std::size_t at = text.find('\\');
  while (at != std::string_view::npos && at + 1 < text.size()) {
    if (text[at + 1] != 'u') {
      at = text.find('\\', at + 2);  // an escape of one character, "\\" among them
      continue;
    }
    // Malformed digits give -1, which is in neither surrogate range, so the escape stays as
    // written for the parser to judge.
    const int unit = hex4(text, at + 2);
    std::size_t next = at + 6;
    bool lone = false;
    if (is_high_surrogate(unit)) {
      const bool paired = next + 1 < text.size() && text[next] == '\\' && text[next + 1] == 'u' &&
                          is_low_surrogate(hex4(text, next + 2));
      if (paired) {
        next += 6;
      } else {
        lone = true;
      }
    } else if (is_low_surrogate(unit)) {
      lone = true;
    }
    if (lone) {
      if (!mended) {
        mended.emplace(text);
      }
      // Both escapes are six bytes long, so offsets found in `text` stay right for the copy.
      mended->replace(at, kReplacement.size(), kReplacement);
    }
    at = text.find('\\', std::min(next, text.size()));
  }
  return mended;
}

Expected<Json> parse(std::string_view text) { return parse_with(text, nullptr); }

Expected<Json> parse_with(std::string_view text, const ParseCallback& callback) {
  if (auto depth = check_depth(text); !depth) {
    return unexpected(std::move(depth).error());
  }
  // Must outlive the parse, because `text` is pointed at its contents below.
  const std::optional<std::string> mended = mend_lone_surrogates(text);
  if (mended) {
    text = *mended;
  }
  try {
    return Json::parse(text.begin(), text.end(), callback);
  } catch (const Json::exception& error) {
    return unexpected(reader_error_text(error.what()));
  }
}

// Keeps one key set per open object, so `{"a":{"a":1}}` passes while `{"a":1,"a":2}` is refused.
Expected<Json> parse_strict(std::string_view text) {
  std::vector<std::set<std::string>> keys_by_depth;
  std::string duplicate;
  bool failed = false;
  const auto callback = [&](int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        keys_by_depth.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!keys_by_depth.empty()) {
          keys_by_depth.pop_back();
        }
        break;
      case Json::parse_event_t::key:
        if (!keys_by_depth.empty() && !keys_by_depth.back().insert(parsed.get<std::string>()).second && !failed) {
          failed = true;
          duplicate = parsed.get<std::string>();
        }
        break;
      case Json::parse_event_t::array_start:
      case Json::parse_event_t::array_end:
      case Json::parse_event_t::value:
        break;
    }
    return true;
  };
  auto value = parse_with(text, callback);
  // A parse error takes precedence over a duplicate found before it.
  if (value && failed) {
    return unexpected("duplicate field `" + shorten_quoted(duplicate) + "`");
  }
  return value;
}

std::string type_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      // A string can be of any length: only its start is shown.
      return "string " + Json(shorten_quoted(value.get_ref<const std::string&>())).dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    case Json::value_t::binary:
      return "bytes";
    case Json::value_t::discarded:
      return "discarded value";
  }
  return "value";
}

// For the number 3 and "a string" this gives "invalid type: integer `3`, expected a string".
std::string invalid_type(const Json& found, std::string_view expected) {
  return "invalid type: " + type_name(found) + ", expected " + std::string(expected);
}

}  // namespace orlumi::json
