// JSON text of a value, byte for byte what the library's own compact dump
// writes (UTF-8 kept, invalid UTF-8 replaced), but with strings copied a word
// at a time: answers carry whole notes and rendered pages, and the library
// looks at every byte through a decoder.
#include <charconv>

#include "orlumi/core/json.hpp"
#include "utf8_scan.hpp"

namespace orlumi::json {

namespace {

namespace scan = unicode::scan;

// The library's own text of a value that this writer does not spell itself.
void append_as_library(std::string& out, const Json& value) {
  out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void append_escape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u00";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

void append_string(std::string& out, const std::string& text) {
  const std::size_t start = out.size();
  out.reserve(start + text.size() + text.size() / 8 + 2);
  out += '"';
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* plain = p;
  while (p < end) {
    // Skip words with no byte below 0x20, no quote, no backslash and nothing outside ASCII.
    while (end - p >= 8) {
      const std::uint64_t word = scan::load_word(p);
      const std::uint64_t special = scan::bytes_below(word, 0x20) | scan::bytes_equal(word, '"') |
                                    scan::bytes_equal(word, '\\') | (word & scan::kHighBits);
      if (special != 0) {
        p += scan::first_flagged(special);
        break;
      }
      p += 8;
    }
    if (p == end) {
      break;
    }
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x80) {
      const std::size_t length = scan::sequence_length(p, static_cast<std::size_t>(end - p));
      if (length == 0) {
        // Invalid UTF-8: the library's replacement rules decide the text.
        out.resize(start);
        append_as_library(out, Json(text));
        return;
      }
      p += length;
    } else if (byte < 0x20 || byte == '"' || byte == '\\') {
      out.append(plain, p);
      append_escape(out, byte);
      plain = ++p;
    } else {
      ++p;
    }
  }
  out.append(plain, end);
  out += '"';
}

template <typename Integer>
void append_integer(std::string& out, Integer value) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

void append_value(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      out += "null";
      return;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_integer:
      append_integer(out, value.get<std::int64_t>());
      return;
    case Json::value_t::number_unsigned:
      append_integer(out, value.get<std::uint64_t>());
      return;
    case Json::value_t::string:
      append_string(out, value.get_ref<const std::string&>());
      return;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& element : value) {
        if (!first) {
          out += ',';
        }
        first = false;
        append_value(out, element);
      }
      out += ']';
      return;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
        if (!first) {
          out += ',';
        }
        first = false;
        append_string(out, key);
        out += ':';
        append_value(out, member);
      }
      out += '}';
      return;
    }
    case Json::value_t::number_float:
    case Json::value_t::binary:
    case Json::value_t::discarded:
      append_as_library(out, value);
      return;
  }
}

}  // namespace

std::string to_text(const Json& value) {
  std::string out;
  append_value(out, value);
  return out;
}

}  // namespace orlumi::json
