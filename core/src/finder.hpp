#pragma once
// A search for the next occurrence of a pattern that remembers its last answer.
// The scanners ask "where is the next ']' after p" again and again with growing
// p; answering from memory while p has not passed the last hit keeps a line or
// paragraph full of unmatched brackets linear instead of quadratic.

#include <cstddef>
#include <string_view>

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

}  // namespace orlumi::core::detail
