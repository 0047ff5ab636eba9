#pragma once
// The destinations of the inline links of one text, for the scanners that
// walk it from left to right. Many "[" can share one "](": each search is
// remembered, so a line full of brackets stays linear.

#include <optional>
#include <string_view>

#include "finder.hpp"
#include "lines.hpp"
#include "orlumi/core/link_destination.hpp"

namespace orlumi::core::detail {

class DestinationReader {
 public:
  explicit DestinationReader(std::string_view text) : m_text(text), m_close_paren(text, ")") {}

  /// The destination of the inline link whose "(" is at `open`, ending after
  /// the link's ")"; nothing when no ")" closes the link. Brackets right after
  /// the "(" and white space that do not close are read as no brackets.
  std::optional<links::Destination> read(std::size_t open) {
    if (open != m_open) {
      m_open = open;
      const std::optional<links::Destination> bracketed = bracketed_after(open);
      m_has_bracketed = bracketed.has_value();
      m_bracketed = bracketed.value_or(links::Destination{});
    }
    if (m_has_bracketed) {
      const std::size_t close = m_close_paren.find(m_bracketed.end);
      if (close == std::string_view::npos) {
        return std::nullopt;
      }
      return links::Destination{m_bracketed.written, true, close + 1};
    }
    const std::size_t close = m_close_paren.find(open + 1);
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    return links::Destination{unicode::trim(m_text.substr(open + 1, close - open - 1)), false, close + 1};
  }

 private:
  // The destination in angle brackets that opens after the "(" at `open` and
  // the white space after it, if one does.
  std::optional<links::Destination> bracketed_after(std::size_t open) const {
    const std::size_t start = m_text.size() - skip_space(m_text.substr(open + 1)).size();
    if (start < m_text.size() && m_text[start] == '<') {
      return links::bracketed_destination(m_text, start);
    }
    return std::nullopt;
  }

  std::string_view m_text;
  Finder m_close_paren;
  std::size_t m_open = std::string_view::npos;  ///< the "(" last asked about
  // Its destination in angle brackets, when `m_has_bracketed`: kept as a plain
  // value, which the optimiser can follow where it cannot an optional one.
  bool m_has_bracketed = false;
  links::Destination m_bracketed;
};

}  // namespace orlumi::core::detail
