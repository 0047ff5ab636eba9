#pragma once
// Where a link points. Every reader of Markdown links in the engine (the HTML
// renderer, the link and anchor analysis, the DOCX writer) reads a destination
// through these, so a link means the same to each of them.
//
// A destination in angle brackets, "[t](<My Song (live).md>)", is the text
// between the brackets: spaces and parentheses inside belong to it, a line
// break or an unescaped "<" inside leaves the brackets unread, and a backslash
// before an ASCII punctuation character stands for that character, so "\>"
// does not close it. Whatever follows the ">" before the link's ")" (a title)
// is no part of it. A destination without brackets (or with brackets that do
// not close) is the text between "(" and the first ")", trimmed, as written.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orlumi::core::links {

/// A destination as it stands in the text.
struct Destination {
  std::string_view written;  ///< between "<" and ">"; without brackets, between the parentheses, trimmed
  bool bracketed = false;    ///< written in angle brackets, its backslash escapes still to be undone
  std::size_t end = 0;       ///< after the ")" that closes the link (after the ">" for `bracketed_destination`)

  /// What the destination says: `written`, with the escapes of a bracketed one undone.
  std::string text() const;
};

/// The destination in angle brackets whose "<" is at `open`, ending after its
/// ">"; nothing when no ">" closes it before a line break or another "<".
/// (An inline link's destination, bracketed or not, is read by the engine's
/// scanners through one reader that also finds the link's ")".)
std::optional<Destination> bracketed_destination(std::string_view text, std::size_t open);

}  // namespace orlumi::core::links
