#pragma once
// Line walking shared by the engine's scanners: every scanner cuts the text at
// line feeds (a carriage return before one stays part of the line) and tests
// lines by the Unicode White_Space rules.

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "orlumi/core/byte_scan.hpp"
#include "orlumi/core/unicode.hpp"

namespace orlumi::core::detail {

/// One line: its text without the line feed, and its byte range including the line feed.
struct LineSpan {
  std::string_view text;
  std::size_t start = 0;
  std::size_t end = 0;
};

/// The first line feed at or after `from`, or npos. Lines are short, so the
/// search is inline, sixteen bytes at a time, rather than a library call.
inline std::size_t find_line_feed(std::string_view text, std::size_t from) {
  namespace scan = unicode::scan;
  const char* const end = text.data() + text.size();
  const char* at = scan::skip_plain(text.data() + from, end,
                                    [](scan::Bytes16 bytes) { return bytes == scan::splat16('\n'); });
  for (; at < end; ++at) {
    if (*at == '\n') {
      return static_cast<std::size_t>(at - text.data());
    }
  }
  return std::string_view::npos;
}

/// Walks the lines of a text: no empty line after a final line feed, none for an empty text.
class LineCursor {
 public:
  /// Walks the lines from offset `from` (a line start) on.
  explicit LineCursor(std::string_view text, std::size_t from = 0) : m_text(text), m_position(from) {}

  /// The next line, or false at the end of the text.
  bool next(LineSpan& line) {
    if (m_position >= m_text.size()) {
      return false;
    }
    const std::size_t found = find_line_feed(m_text, m_position);
    const char* feed = found == std::string_view::npos ? nullptr : m_text.data() + found;
    const std::size_t text_end = feed == nullptr ? m_text.size() : found;
    line.text = m_text.substr(m_position, text_end - m_position);
    line.start = m_position;
    line.end = feed == nullptr ? m_text.size() : text_end + 1;
    m_position = line.end;
    return true;
  }

 private:
  std::string_view m_text;
  std::size_t m_position = 0;
};

/// The text without leading White_Space, with an ASCII fast path.
inline std::string_view skip_space(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
      ++i;
    } else if (c < 0x80) {
      return text.substr(i);
    } else {
      return unicode::trim_start(text.substr(i));
    }
  }
  return {};
}

/// True when the text is empty or White_Space only.
inline bool is_blank(std::string_view text) { return skip_space(text).empty(); }

/// True when the text begins with a fence mark: three backticks or three tildes.
inline bool starts_with_fence(std::string_view t) { return t.starts_with("```") || t.starts_with("~~~"); }

/// True for an ASCII digit.
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

/// The line's text without a carriage return that stands before its line feed.
inline std::string_view without_carriage_return(const LineSpan& line) {
  const bool before_feed = line.end > line.start + line.text.size();
  return before_feed && line.text.ends_with('\r') ? line.text.substr(0, line.text.size() - 1) : line.text;
}

/// The list marker at the start of `t` (a line without its leading whitespace):
/// "- ", "* " or "+ ", or digits, "." or ")" and a space. `length` is 0 when there is none.
struct ListStart {
  std::size_t length = 0;
  bool ordered = false;
};

inline ListStart list_start(std::string_view t) {
  if (t.size() >= 2 && (t[0] == '-' || t[0] == '*' || t[0] == '+') && t[1] == ' ') {
    return {2, false};
  }
  std::size_t digits = 0;
  while (digits < t.size() && is_digit(t[digits])) {
    ++digits;
  }
  if (digits > 0 && digits + 1 < t.size() && (t[digits] == '.' || t[digits] == ')') && t[digits + 1] == ' ') {
    return {digits + 2, true};
  }
  return {};
}

/// The check box at the start of a list item's content: "[ ] " or "[x] "/"[X] ".
enum class TaskBox { none, unchecked, checked };

inline TaskBox task_box(std::string_view content) {
  if (content.starts_with("[ ] ")) {
    return TaskBox::unchecked;
  }
  if (content.starts_with("[x] ") || content.starts_with("[X] ")) {
    return TaskBox::checked;
  }
  return TaskBox::none;
}

/// The text of a heading after its run of "#": trimmed, closing "#" characters and
/// the whitespace before them removed.
inline std::string_view heading_text(std::string_view rest) {
  rest = unicode::trim(rest);
  while (!rest.empty() && rest.back() == '#') {
    rest.remove_suffix(1);
  }
  return unicode::trim_end(rest);
}

/// The cells of a table row: the line trimmed, every "|" at its start and end
/// removed, split at each "|", each cell trimmed.
inline std::vector<std::string_view> table_cells(std::string_view line) {
  std::string_view cells = unicode::trim(line);
  while (!cells.empty() && cells.front() == '|') {
    cells.remove_prefix(1);
  }
  while (!cells.empty() && cells.back() == '|') {
    cells.remove_suffix(1);
  }
  std::vector<std::string_view> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t bar = cells.find('|', from);
    out.push_back(unicode::trim(cells.substr(from, bar == std::string_view::npos ? cells.npos : bar - from)));
    if (bar == std::string_view::npos) {
      return out;
    }
    from = bar + 1;
  }
}

/// The ASCII punctuation characters a backslash may escape (U+0021-U+002F, U+003A-U+0040,
/// U+005B-U+0060, U+007B-U+007E).
inline bool is_ascii_punctuation(char c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

/// The byte length of the character at `offset` (1 for an invalid sequence).
inline std::size_t char_length(std::string_view text, std::size_t offset) {
  if (static_cast<unsigned char>(text[offset]) < 0x80) {
    return 1;
  }
  std::size_t length = 1;
  unicode::decode_at(text, offset, length);
  return length;
}

}  // namespace orlumi::core::detail
