#include "orlumi/core/json_byte_arrays.hpp"

#include "json_quote.hpp"

namespace orlumi::json {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char* skip_space(const char* p, const char* end) {
  while (p < end && is_space(*p)) {
    ++p;
  }
  return p;
}

// Reads the elements of the array whose content starts at `p` onto `bytes`.
// Answers the position of its closing bracket, or, when an element is not a
// plainly written byte value, the position where reading stopped (no bracket
// or quote lies before it).
const char* read_bytes(const char* p, const char* end, std::vector<std::uint8_t>& bytes, bool& complete) {
  complete = false;
  for (;;) {
    p = skip_space(p, end);
    if (p == end || !is_digit(*p)) {
      return p;
    }
    unsigned value = static_cast<unsigned>(*p++ - '0');
    if (value != 0) {
      for (int more = 0; more < 2 && p < end && is_digit(*p); ++more) {
        value = value * 10 + static_cast<unsigned>(*p++ - '0');
      }
    }
    // A fourth digit, or a digit after a leading zero, is no byte (or no JSON).
    if (value > 255 || (p < end && is_digit(*p))) {
      return p;
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
    p = skip_space(p, end);
    if (p == end) {
      return p;
    }
    if (*p == ']') {
      complete = true;
      return p;
    }
    if (*p != ',') {
      return p;
    }
    ++p;
  }
}

}  // namespace

std::optional<ByteArrays> take_byte_arrays(std::string_view text, std::size_t min_elements) {
  ByteArrays taken;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  std::size_t ordinal = 0;
  const char* copied = begin;  // text before this is in `taken.text` or taken out
  std::vector<std::uint8_t> bytes;
  for (const char* p = begin; p < end;) {
    const char c = *p;
    if (c == '"') {
      const std::size_t close = detail::closing_quote(text, static_cast<std::size_t>(p - begin) + 1);
      if (close == std::string_view::npos) {
        return std::nullopt;
      }
      p = begin + close + 1;
      continue;
    }
    ++p;
    if (c != '[') {
      continue;
    }
    bool complete = false;
    bytes.clear();
    const char* stop = read_bytes(p, end, bytes, complete);
    if (complete && bytes.size() >= min_elements) {
      taken.text.append(copied, p);
      copied = stop;  // the closing bracket stays
      taken.arrays.push_back({ordinal, std::move(bytes)});
      bytes = {};
    }
    ++ordinal;
    p = stop;
  }
  if (taken.arrays.empty()) {
    return std::nullopt;
  }
  taken.text.append(copied, end);
  return taken;
}

}  // namespace orlumi::json
