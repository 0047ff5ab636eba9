/*
 * Holds a note's text with its blocks and applies edits to that text. `parse` copies the text and
 * cuts it into blocks; `replace_range` only queues an edit, kept sorted by start. `serialize`
 * checks the whole queue against the original text and then builds a new string, leaving the
 * document as it was. All offsets are bytes of the original text, so one edit never shifts
 * another's range.
 */
#include "orlumi/core/document.hpp"

#include <algorithm>
#include <string>

#include "lines.hpp"
#include "orlumi/core/unicode.hpp"

namespace orlumi::core {

std::string_view block_kind_name(BlockKind kind) {
  switch (kind) {
    case BlockKind::FrontMatter: return "FrontMatter";
    case BlockKind::Heading: return "Heading";
    case BlockKind::FencedCode: return "FencedCode";
    case BlockKind::IndentedCode: return "IndentedCode";
    case BlockKind::BlockQuote: return "BlockQuote";
    case BlockKind::ListItem: return "ListItem";
    case BlockKind::Table: return "Table";
    case BlockKind::ThematicBreak: return "ThematicBreak";
    case BlockKind::Paragraph: return "Paragraph";
    case BlockKind::Blank: return "Blank";
  }
  // Reached only by a value that none of the cases names.
  return "Paragraph";
}

Document Document::parse(std::string_view text) {
  Document document;
  document.m_text = std::string(text);
  // Segmented from the document's own copy, so the blocks do not depend on the caller's buffer.
  document.m_blocks = segment_blocks(document.m_text);
  return document;
}

// Nothing is checked here; a bad range shows up as an error in `serialize`. With equal starts the
// order of calls counts: 5..5 followed by 5..8 fits, but the other way round 5..5 starts before
// the end of 5..8 and is refused.
void Document::replace_range(std::size_t start, std::size_t end, std::string replacement) {
  Edit edit{start, end, std::move(replacement)};
  // Insert after every edit with the same start: the result is the stable sort by start.
  const auto position = std::upper_bound(m_edits.begin(), m_edits.end(), start,
                                         [](std::size_t value, const Edit& e) { return value < e.start; });
  m_edits.insert(position, std::move(edit));
}

static std::string range_text(const Edit& edit) {
  return std::to_string(edit.start) + ".." + std::to_string(edit.end);
}

// Why an edit cannot be applied to the text after `previous_end`, or "" when it fits.
static std::string edit_fault(const std::string& text, const Edit& edit, std::size_t previous_end, bool has_previous) {
  const std::string prefix = "invalid edit " + range_text(edit) + ": ";
  if (edit.start > edit.end) {
    return prefix + "its start is after its end";
  }
  // With start <= end already known, this bounds both offsets, so the character check below stays
  // within the text.
  if (edit.end > text.size()) {
    return prefix + "it runs past the end of the text (" + std::to_string(text.size()) + " bytes)";
  }
  // Edits may touch: 2..5 followed by 5..7 is accepted.
  if (has_previous && edit.start < previous_end) {
    return prefix + "it overlaps the edit before it, which ends at " + std::to_string(previous_end);
  }
  for (const std::size_t offset : {edit.start, edit.end}) {
    if (!unicode::is_char_boundary(text, offset)) {
      return prefix + "offset " + std::to_string(offset) + " is inside a UTF-8 character";
    }
  }
  return {};
}

Expected<std::string> Document::serialize() const {
  // Check everything first: a refused set leaves nothing half applied.
  std::size_t grown = m_text.size();
  // Comparing neighbours is enough: the edits are sorted by start, and each one has passed before
  // the next is compared with its end.
  for (std::size_t i = 0; i < m_edits.size(); ++i) {
    const std::size_t previous_end = i == 0 ? 0 : m_edits[i - 1].end;
    std::string fault = edit_fault(m_text, m_edits[i], previous_end, i > 0);
    if (!fault.empty()) {
      return unexpected(std::move(fault));
    }
    // Replaced bytes are not subtracted, so this is an upper bound and `out` need not grow while
    // it is filled.
    grown += m_edits[i].replacement.size();
  }
  std::string out;
  out.reserve(grown);
  std::size_t position = 0;
  // Copies the text between edits and puts each replacement in place of its range: "abcdef" with
  // 2..4 replaced by "X" gives "ab", "X", "ef". The checks above keep `edit.start - position` from
  // wrapping below zero.
  for (const Edit& edit : m_edits) {
    out.append(m_text, position, edit.start - position);
    out += edit.replacement;
    position = edit.end;
  }
  out.append(m_text, position);
  return out;
}

}  // namespace orlumi::core
