/*
 * Takes long string literals out of a JSON text, leaving `""` in place of each, and decodes them
 * separately. One pass walks from quote to quote, numbering the literals; those long enough go
 * through the decoder, which copies plain stretches whole and stops only for escapes and bytes
 * that need checking. The result is all or nothing: one unclosed literal or one long literal that
 * fails to decode abandons the whole attempt.
 */
#include "orlumi/core/json_long_strings.hpp"

#include <cstring>

#include "orlumi/core/unicode.hpp"
#include "orlumi/core/byte_scan.hpp"
#include "json_quote.hpp"

namespace orlumi::json {

namespace {

namespace scan = unicode::scan;
using detail::closing_quote;

// The value of four hexadecimal digits at `at`, or nothing.
std::optional<char32_t> hex4(std::string_view content, std::size_t at) {
  if (at + 4 > content.size()) {
    return std::nullopt;
  }
  char32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = content[i];
    char32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<char32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<char32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<char32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value << 4 | digit;
  }
  return value;
}

// Decodes the escape at content[at] (a backslash) onto `out`; the length it
// took, or 0 when the reader would refuse it.
std::size_t decode_escape(std::string_view content, std::size_t at, std::string& out) {
  if (at + 1 >= content.size()) {
    return 0;
  }
  switch (content[at + 1]) {
    case '"': out += '"'; return 2;
    case '\\': out += '\\'; return 2;
    case '/': out += '/'; return 2;
    case 'b': out += '\b'; return 2;
    case 'f': out += '\f'; return 2;
    case 'n': out += '\n'; return 2;
    case 'r': out += '\r'; return 2;
    case 't': out += '\t'; return 2;
    case 'u': break;
    default: return 0;
  }
  const auto unit = hex4(content, at + 2);
  // A low surrogate may not come first; it is accepted only as the second half of a pair below.
  if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) {
    return 0;
  }
  if (*unit < 0xD800 || *unit > 0xDBFF) {
    unicode::append_utf8(out, *unit);
    return 6;
  }
  // A high surrogate must be followed by the escape of a low one.
  if (at + 7 >= content.size() || content[at + 6] != '\\' || content[at + 7] != 'u') {
    return 0;
  }
  const auto low = hex4(content, at + 8);
  if (!low || *low < 0xDC00 || *low > 0xDFFF) {
    return 0;
  }
  unicode::append_utf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
  return 12;
}

// The value of a literal's content, or nothing when the reader would refuse it.
std::optional<std::string> decode(std::string_view content) {
  std::string out;
  // Decoding never lengthens the content, since each escape is longer than the UTF-8 it stands
  // for, so this reservation is enough.
  out.reserve(content.size());
  const char* const begin = content.data();
  const char* const end = begin + content.size();
  const char* p = begin;
  // Start of the stretch checked but not yet copied; `p` runs ahead of it.
  const char* plain = p;
  while (p < end) {
    // Quotes need no stop here: the content ends at its first unescaped quote, so any quote inside
    // follows a backslash.
    p = scan::skip_plain(p, end, [](scan::Bytes16 bytes) {
      return (bytes < scan::splat16(0x20)) | (bytes == scan::splat16('\\')) | (bytes >= scan::splat16(0x80));
    });
    if (p == end) {
      break;
    }
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x80) {
      const std::size_t length = scan::sequence_length(p, static_cast<std::size_t>(end - p));
      if (length == 0) {
        return std::nullopt;
      }
      // A valid sequence needs no change and stays part of the pending stretch.
      p += length;
    } else if (byte == '\\') {
      // The pending stretch must go out before the escape's character to keep the order.
      out.append(plain, p);
      const std::size_t length = decode_escape(content, static_cast<std::size_t>(p - begin), out);
      if (length == 0) {
        return std::nullopt;
      }
      plain = p += length;
    } else if (byte < 0x20) {
      return std::nullopt;
    } else {
      ++p;
    }
  }
  out.append(plain, end);
  return out;
}

}  // namespace

// With `min_bytes` 3, `["ab","xyz"]` becomes `["ab",""]` and "xyz" is stored with ordinal 1. Keys
// and short literals are counted too, so an ordinal is a literal's place among all those in the
// text.
std::optional<LongStrings> take_long_strings(std::string_view text, std::size_t min_bytes) {
  LongStrings taken;
  std::size_t ordinal = 0;
  std::size_t copied = 0;  // text before this offset is in `taken.text` or taken out
  for (std::size_t at = 0; at < text.size(); ++ordinal) {
    const void* found = std::memchr(text.data() + at, '"', text.size() - at);
    if (found == nullptr) {
      break;
    }
    const auto open = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    const std::size_t close = closing_quote(text, open + 1);
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    // The length is measured as written, with escapes not yet decoded.
    if (close - open - 1 >= min_bytes) {
      auto value = decode(text.substr(open + 1, close - open - 1));
      if (!value) {
        return std::nullopt;
      }
      // Copies through the opening quote; the closing one goes out with the next piece, which
      // leaves an empty literal behind.
      taken.text.append(text, copied, open + 1 - copied);
      copied = close;
      taken.strings.push_back({ordinal, std::move(*value)});
    }
    // Resuming after the closing quote means the next quote found opens a new literal.
    at = close + 1;
  }
  if (taken.strings.empty()) {
    return std::nullopt;
  }
  taken.text.append(text, copied);
  return taken;
}

}  // namespace orlumi::json
