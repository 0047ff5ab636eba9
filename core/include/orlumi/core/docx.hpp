#pragma once
// The DOCX writer: a note as a minimal WordprocessingML package with three parts
// ("[Content_Types].xml", "_rels/.rels", "word/document.xml") and direct
// formatting only. It walks the document's blocks and translates each on its
// own: headings become bold paragraphs sized by level, lists indented
// paragraphs with a prefix, code one paragraph per line in a monospaced font;
// links and images keep only their text.

#include <string>
#include <string_view>

#include "orlumi/core/document.hpp"

namespace orlumi::core::docx {

/// Character formatting of one run.
struct RunStyle {
  bool bold = false;
  bool italic = false;
  bool code = false;
  bool strike = false;
};

/// One run: `<w:r>` with the properties present (bold, italic, strike, code font,
/// in that order) and the escaped text.
std::string run(std::string_view text, RunStyle style);

/// The runs of a text with inline markup: a plain run per stretch of text and one
/// run per code span, strong, strikethrough or emphasis (whose text stays raw).
std::string runs(std::string_view text);

/// The text with inline markup removed: links and images give their bracket text,
/// code spans their content, escapes their character, emphasis its inner text.
std::string strip_inline(std::string_view text);

/// "&", "<", ">" and the double quote escaped. Characters XML 1.0 forbids (control
/// characters other than tab, line feed and carriage return; U+FFFE, U+FFFF) are
/// dropped and invalid UTF-8 becomes U+FFFD, so the document is always well-formed.
std::string xml_esc(std::string_view text);

/// The first occurrence of `pattern` at or after `from`, or npos (also when `from`
/// lies beyond the end).
std::size_t find_str(std::string_view text, std::size_t from, std::string_view pattern);

// Block translators: each takes the block's text (line feeds included) and returns XML.

/// A heading block: a bold paragraph sized by level (1 to 6 from the "#" count).
std::string heading_para(std::string_view block);
/// A paragraph block: its lines joined with one space.
std::string paragraph(std::string_view block);
/// A quote block: one italic paragraph indented by 480 twips.
std::string quote_para(std::string_view block);
/// A list block: one indented paragraph per item with a bullet, number or box prefix.
std::string list_paras(std::string_view block);
/// A fenced code block: one code paragraph per content line (fences left out).
std::string fenced_paras(std::string_view block);
/// An indented code block: one code paragraph per line, indentation removed.
std::string indented_paras(std::string_view block);
/// A table block: the first row bold, the second (the separator) skipped; a
/// grid of as many equal columns as the widest row has cells, across the text's width.
std::string table_xml(std::string_view block);

}  // namespace orlumi::core::docx
