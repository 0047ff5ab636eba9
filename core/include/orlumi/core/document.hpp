#pragma once
// A note in memory: its text, the flat list of blocks a line-based scan cuts it
// into, and the replacements waiting to be applied. The blocks never change
// after parsing; edits are collected and applied in one pass by `serialize`.
// Every offset is a byte offset into the UTF-8 text; a range start..end
// includes start and excludes end. A byte-order mark at the start of the text
// is kept in it (a save writes it back) but is no part of any block: the
// blocks, the analysis and the renderers read the note from after it, and
// their offsets still count its three bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/expected.hpp"

namespace orlumi::core {

namespace analysis {
struct Heading;
struct OutlineItem;
struct Link;
struct RefDef;
struct Diagnostic;
}  // namespace analysis

/// What a block is. The enumerator's name is also its textual form (see `block_kind_name`).
enum class BlockKind : std::uint8_t {
  FrontMatter,    ///< the leading metadata block between "---" lines
  Heading,        ///< exactly one line whose text, after leading whitespace, begins with "#"
  FencedCode,     ///< an opening fence line through its closing fence line
  IndentedCode,   ///< lines starting at a line indented by four spaces or a tab
  BlockQuote,     ///< lines starting at a "> " or ">" line
  ListItem,       ///< a whole run of list lines
  Table,          ///< lines starting at a line holding "|"
  ThematicBreak,  ///< exactly one "---", "***" or "___" line
  Paragraph,      ///< any other run of lines
  Blank,          ///< exactly one blank line
};

/// "FrontMatter", "Heading", ... "Blank": the name the analysis sends to the interface.
std::string_view block_kind_name(BlockKind kind);

/// A range of whole lines of the text. `end` includes the last line's line feed.
struct Block {
  std::size_t start = 0;
  std::size_t end = 0;
  BlockKind kind = BlockKind::Paragraph;

  friend bool operator==(const Block&, const Block&) = default;
};

/// One pending replacement of text[start..end] by `replacement`. start == end inserts;
/// an empty replacement deletes.
struct Edit {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string replacement;

  friend bool operator==(const Edit&, const Edit&) = default;
};

/// The segmentation of a text into blocks: they tile the text after its
/// byte-order mark, if any, in order, each a range of whole lines; a text
/// that is empty after the mark has none. Exposed for tests and tools;
/// `Document::parse` uses it.
std::vector<Block> segment_blocks(std::string_view text);

/// A parsed note. Build it with `Document::parse`; it never re-reads the text.
class Document {
 public:
  /// Copies the text and segments it into blocks. Never fails.
  static Document parse(std::string_view text);

  /// Adds a pending edit, keeping the edits sorted by start (stable: edits with the
  /// same start stay in the order they were added). Checks nothing: `serialize`
  /// refuses edits that do not fit the text.
  void replace_range(std::size_t start, std::size_t end, std::string replacement);

  /// The text with every pending edit applied; the document itself is unchanged.
  /// Refuses the whole set, with a message naming the first bad edit, when an edit
  /// has its start after its end, runs past the end of the text, overlaps the edit
  /// sorted before it, or cuts a UTF-8 character in two.
  Expected<std::string> serialize() const;

  /// The note's text as parsed.
  const std::string& text() const { return m_text; }
  /// The blocks, in text order.
  const std::vector<Block>& blocks() const { return m_blocks; }
  /// The pending edits, sorted by start.
  const std::vector<Edit>& edits() const { return m_edits; }

  // Analysis (include "orlumi/core/analysis.hpp" and "orlumi/core/diagnostics.hpp"
  // to use the results). None of them fails or changes the document.

  /// The headings outside front matter and code, in text order.
  std::vector<analysis::Heading> headings() const;
  /// One item per heading with the extent of its section, in text order.
  std::vector<analysis::OutlineItem> outline() const;
  /// Inline and reference links (images included), line by line, left to right.
  std::vector<analysis::Link> links() const;
  /// The reference definitions, in text order.
  std::vector<analysis::RefDef> ref_defs() const;
  /// The findings of the note linter, sorted by line.
  std::vector<analysis::Diagnostic> diagnostics() const;

  /// The note rendered as an HTML fragment (see "orlumi/core/render.hpp"); the blocks
  /// are not consulted. Never fails.
  std::string to_html() const;

  /// The note as the bytes of a DOCX package (see "orlumi/core/docx.hpp"). Fails only
  /// when the package would exceed what the ZIP format can hold.
  Expected<std::string> to_docx() const;

 private:
  std::string m_text;
  std::vector<Block> m_blocks;
  std::vector<Edit> m_edits;
};

}  // namespace orlumi::core
