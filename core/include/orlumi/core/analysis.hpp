#pragma once
// The structure of a note that the outline and the problem list need: headings
// with their anchors, sections, links and reference definitions. Everything is
// found line by line (no syntax tree); lines inside front matter or code blocks
// contribute nothing. Offsets are byte offsets into the note's text; line
// numbers are 1-based.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/document.hpp"

namespace orlumi::core::analysis {

/// One line of a text: its text without the line feed (a carriage return before it
/// stays; the view points into the text given), its byte range and its number.
struct LineInfo {
  std::string_view text;
  std::size_t start = 0;
  std::size_t end = 0;  ///< after the line feed, or the text's length
  std::size_t line = 0;
};

/// A heading: 1 to 6 "#" followed by a space or the line's end.
struct Heading {
  std::uint8_t level = 1;
  std::string text;  ///< trimmed, closing "#" characters removed
  std::string slug;  ///< `slugify(text)`
  std::size_t line = 0;
  std::size_t line_start = 0;
  std::size_t start = 0;  ///< the text's range in the note; for an empty text, the run of "#"
  std::size_t end = 0;

  friend bool operator==(const Heading&, const Heading&) = default;
};

/// A heading with the extent of its section: from its line to the next heading of
/// the same or a higher rank (or the end of the text).
struct OutlineItem {
  std::uint8_t level = 1;
  std::string text;
  std::string slug;
  std::size_t line = 0;
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const OutlineItem&, const OutlineItem&) = default;
};

/// An inline link "[text](destination)" or a reference link "[text][label]" /
/// "[text][]". Images ("![..](..)") count as links.
struct Link {
  std::string text;                  ///< between the brackets, as written
  std::string destination;           ///< trimmed, or what its angle brackets hold; empty for a reference link
  std::optional<std::string> label;  ///< reference links only (the text when "[]")
  std::size_t line = 0;
  std::size_t start = 0;  ///< the "["
  std::size_t end = 0;    ///< after the closing ")" or "]"

  friend bool operator==(const Link&, const Link&) = default;
};

/// A reference definition line "[label]: url".
struct RefDef {
  std::string label;  ///< as written
  std::string url;    ///< the rest of the line after "]:", trimmed (a title included)
  std::size_t line = 0;
  std::size_t start = 0;  ///< the "["
  std::size_t end = 0;    ///< after the "]"

  friend bool operator==(const RefDef&, const RefDef&) = default;
};

/// A byte range start..end.
struct Range {
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const Range&, const Range&) = default;
};

/// The text's lines, cut as `Document::parse` cuts them (after a byte-order mark).
std::vector<LineInfo> lines_with_spans(std::string_view text);

/// The ranges of the front-matter, fenced-code and indented-code blocks, in block order.
std::vector<Range> opaque_ranges(const std::vector<Block>& blocks);

/// The anchor of a heading: trimmed; letters and numbers kept and lower-cased;
/// each run of spaces, "-" and "_" becomes one "-" (none at the start or end);
/// everything else dropped. "Über Café" gives "über-café", "!!!" gives "".
std::string slugify(std::string_view text);

/// Appends the links of one line (its text without line feed, the offset of its
/// start in the note, its number) to `out`, left to right.
void scan_links(std::string_view line_text, std::size_t line_start, std::size_t line, std::vector<Link>& out);

}  // namespace orlumi::core::analysis
