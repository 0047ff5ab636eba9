#pragma once
// Searches that remember their last answer.
//
// Finder: the next occurrence of a pattern.
// The scanners ask "where is the next ']' after p" again and again with growing
// p; answering from memory while p has not passed the last hit keeps a line or
// paragraph full of unmatched brackets linear instead of quadratic.

#include <cstddef>
#include <string_view>

#include "orlumi/core/unicode.hpp"

namespace orlumi::core::detail {

class Finder {
 public:
  Finder(std::string_view text, std::string_view pattern) : m_text(text), m_pattern(pattern) {}

  /// The first occurrence at or after `from`, or npos.
  std::size_t find(std::size_t from) {
    // No occurrence lies in [m_from, m_hit): the remembered hit answers any from in that span.
    if (!m_valid || from < m_from || from > m_hit) {
      m_hit = from >= m_text.size() ? std::string_view::npos : m_text.find(m_pattern, from);
      m_from = from;
      m_valid = true;
    }
    return m_hit;
  }

 private:
  std::string_view m_text;
  std::string_view m_pattern;
  std::size_t m_from = 0;
  std::size_t m_hit = 0;
  bool m_valid = false;
};

/// What a range of the text holds, as the autolink tests ask it.
struct RangeFacts {
  bool white_space = false;
  bool at = false;     ///< "@"
  bool dot = false;    ///< "."
  bool colon = false;  ///< ":"
};

/// The facts of the range between an opener and its closer ("<" ... ">"). Many
/// openers can share one closer; the range is walked once per closer, from the
/// first opener that asks, and later openers (further on, same closer) are
/// answered from the last position of each character found.
class RangeFactsFinder {
 public:
  explicit RangeFactsFinder(std::string_view text) : m_text(text) {}

  /// The facts of text[from..to); `from` must be a character boundary.
  RangeFacts facts(std::size_t from, std::size_t to) {
    if (!m_valid || to != m_to || from < m_from) {
      walk(from, to);
    }
    // A position is stored plus one, so 0 means "not found".
    return {m_space > from, m_at > from, m_dot > from, m_colon > from};
  }

 private:
  void walk(std::size_t from, std::size_t to) {
    m_valid = true;
    m_from = from;
    m_to = to;
    m_space = m_at = m_dot = m_colon = 0;
    std::size_t offset = from;
    while (offset < to) {
      const auto byte = static_cast<unsigned char>(m_text[offset]);
      std::size_t length = 1;
      const char32_t c = byte < 0x80 ? byte : unicode::decode_at(m_text, offset, length);
      if (c == '@') {
        m_at = offset + 1;
      } else if (c == '.') {
        m_dot = offset + 1;
      } else if (c == ':') {
        m_colon = offset + 1;
      } else if (unicode::is_white_space(c)) {
        m_space = offset + 1;
      }
      offset += length;
    }
  }

  std::string_view m_text;
  std::size_t m_from = 0;
  std::size_t m_to = 0;
  std::size_t m_space = 0;
  std::size_t m_at = 0;
  std::size_t m_dot = 0;
  std::size_t m_colon = 0;
  bool m_valid = false;
};

}  // namespace orlumi::core::detail
