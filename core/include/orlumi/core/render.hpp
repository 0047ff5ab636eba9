#pragma once
// The HTML renderer: a line-based, single-pass translator of a note into an HTML
// fragment (block elements, each ending in a line feed; no page around them).
// Raw HTML lines and link targets are passed through as written (a target in
// angle brackets without them, see link_destination.hpp): the interface
// sanitises the preview. Mathematics stays TeX inside math-block/math-inline
// elements for the interface to typeset. Rendering never fails.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orlumi::core::render {

/// Reference definitions of a note: lower-cased label -> destination (the first
/// definition of a label wins).
using RefMap = std::unordered_map<std::string, std::string>;

/// Builds the reference map of the text, then renders the whole text.
std::string render(std::string_view text);

/// The block pass over a text with a given reference map. A leading "---" block
/// (front matter) is skipped; unclosed, it swallows the whole text.
std::string render_body(std::string_view text, const RefMap& references);

/// The HTML of one list starting at `lines[first]` (its nested lists included) and
/// the index of the first line after it.
struct ListHtml {
  std::string html;
  std::size_t next = 0;
};

/// Renders the list whose first item is `lines[first]`.
ListHtml render_list(const std::vector<std::string_view>& lines, std::size_t first, const RefMap& references);

/// What a line's text (leading whitespace removed) starts with.
enum class ListMarker : std::uint8_t {
  bullet,   ///< "- ", "* " or "+ "
  ordered,  ///< digits, "." or ")", then a space
  none,
};

/// The list marker at the start of `t` (a line with its leading whitespace removed).
ListMarker list_marker(std::string_view t);

/// Whether `t` is a reference definition "[label]: destination" (non-empty label
/// without "[", something after the ":").
bool is_ref_def_line(std::string_view t);

/// The reference map of a text: definitions at the start of a line outside fenced
/// code. A destination is the first run of non-whitespace after "]:", or one in
/// angle brackets (`links::bracketed_destination`, its escapes undone).
RefMap collect_references(std::string_view text);

/// Renders the spans of one block's text: emphasis, strong, strikethrough, code,
/// links, images, autolinks, mathematics, escapes and hard breaks; everything else
/// escaped.
std::string render_inline(std::string_view text, const RefMap& references);

/// An inline link "[text](destination)" starting at a "[".
struct ParsedLink {
  std::string_view text;    ///< between the brackets, raw
  std::string destination;  ///< a bracketed one without its brackets (escapes undone), else trimmed
  std::size_t end = 0;      ///< after the ")"
};

/// The inline link at `position` (which holds a "["): the first "]" must be followed
/// by "(" and a destination that a ")" closes (the engine).
std::optional<ParsedLink> parse_link(std::string_view text, std::size_t position);

/// An address that may stand in angle brackets: http://, https:// or mailto:, or a
/// "name@domain.tld" without ":"; never with whitespace.
bool is_autolink(std::string_view candidate);

/// "&", "<" and ">" escaped; quotes kept.
std::string esc(std::string_view text);

/// `esc` and the double quote as "&quot;".
std::string esc_attr(std::string_view text);

}  // namespace orlumi::core::render
