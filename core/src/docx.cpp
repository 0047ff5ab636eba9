/*
 * Exports a note as a DOCX package: a zip of three XML parts, of which only the main document
 * depends on the note. `Document::to_docx` hands each block's source text to the builder for its
 * kind and joins the results between a fixed head and tail. Builders cut the block into lines,
 * remove its block markers and pass the rest through `runs`, which keeps inline styles, or
 * `strip_inline`, which drops them. Both rest on `scan_spans`, so they recognise the same markup.
 * Note text enters the XML through `xml_esc`.
 */
#include "orlumi/core/docx.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "destination_reader.hpp"
#include "finder.hpp"
#include "lines.hpp"
#include "orlumi/core/unicode.hpp"
#include "orlumi/core/zip.hpp"

namespace orlumi::core::docx {

namespace {

using detail::skip_space;
using unicode::trim;
using unicode::trim_end;

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The default for "xml" covers any part with that extension; the override is what marks
// word/document.xml as the main document. Its part name must match the name given to the zip entry
// in `to_docx`.
constexpr std::string_view kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

// A reader finds the main document through this relationship, so its target must match the zip
// entry's name as well.
constexpr std::string_view kRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";

// Leaves the document and body elements open; `kDocumentTail` closes them after the last block.
constexpr std::string_view kDocumentHead =
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";

// A US Letter page with one-inch margins.
constexpr std::string_view kDocumentTail =
    "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
    "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\"/></w:sectPr></w:body></w:document>";

// An empty paragraph whose bottom border draws the line. Border sizes are in eighths of a point,
// so 6 is 0.75 pt.
constexpr std::string_view kThematicBreak =
    "<w:p><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" w:color=\"auto\"/></w:pBdr></w:pPr></w:p>";

// Ends with the table element still open: `table_xml` adds the grid and the rows and then closes
// it.
constexpr std::string_view kTableStart =
    "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
    "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
    "<w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
    "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
    "<w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
    "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
    "<w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
    "</w:tblBorders></w:tblPr>";

// The width of the text between the page's margins, which a table's columns share.
constexpr int kTextWidth = 12240 - 2 * 1440;

// Emphasis renders its inner text again when markup is stripped; deeper than
// this the inner text is kept raw so that no note can exhaust the stack.
constexpr int kMaxStripDepth = 48;

// The lines of a block: cut at line feeds, a carriage return before one removed.
std::vector<std::string_view> block_lines(std::string_view block) {
  std::vector<std::string_view> lines;
  detail::LineCursor cursor(block);
  detail::LineSpan span;
  while (cursor.next(span)) {
    lines.push_back(detail::without_carriage_return(span));
  }
  return lines;
}

// A span has exactly one kind. Emphasis inside emphasis reaches the visitor as part of the raw
// inner text, not as a kind of its own.
enum class Span { plain, code, bold, strike, italic };

// The inline recognisers shared by `runs` and `strip_inline`: calls `visit` with
// each piece of plain text and each styled span (its raw inner text), in order.
template <typename Visit>
void scan_spans(std::string_view text, Visit visit) {
  // Each delimiter has its own finder, and the positions it is asked about never go back, because
  // `i` only grows. A marker that finds no partner falls through to the end of the loop and comes
  // out as plain text.
  detail::Finder close_bracket(text, "]");
  detail::DestinationReader destinations(text);
  detail::Finder backtick(text, "`");
  detail::Finder greater(text, ">");
  detail::RangeFactsFinder address_facts(text);
  detail::Finder strong(text, "**");
  detail::Finder strike(text, "~~");
  detail::Finder star(text, "*");
  detail::Finder underscore(text, "_");
  constexpr std::size_t npos = std::string_view::npos;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // "[text](dest)" or "![alt](dest)": the bracket text, the destination dropped.
    if (c == '[' || (c == '!' && i + 1 < text.size() && text[i + 1] == '[')) {
      // For an image this skips the "!", so both forms share the code below. If no link follows,
      // the "!" goes out as plain text and its "[" is tried again in the next round.
      const std::size_t open = c == '[' ? i : i + 1;
      const std::size_t close = close_bracket.find(open + 1);
      // The "(" must follow the "]" directly. In "[a](b) c" the "]" is at 2 and the destination
      // ends at 6, so "a" is visited and the scan goes on at the space.
      if (close != npos && close + 1 < text.size() && text[close + 1] == '(') {
        if (const std::optional<links::Destination> destination = destinations.read(close + 1)) {
          visit(Span::plain, text.substr(open + 1, close - open - 1));
          i = destination->end;
          continue;
        }
      }
    } else if (c == '`') {
      const std::size_t close = backtick.find(i + 1);
      if (close != npos) {
        visit(Span::code, text.substr(i + 1, close - i - 1));
        i = close + 1;
        continue;
      }
    } else if (c == '\\' && i + 1 < text.size() && detail::is_ascii_punctuation(text[i + 1])) {
      // Passing the escaped character on at once keeps it from opening a span: "\*" yields a plain
      // "*". Before anything but ASCII punctuation the backslash itself stays in the text.
      visit(Span::plain, text.substr(i + 1, 1));
      i += 2;
      continue;
    } else if (c == '<') {
      const std::size_t close = greater.find(i + 1);
      // Angle brackets are dropped only around something like an address: "<a@b>" becomes "a@b",
      // while "<br>" has neither ":" nor "@" and stays as written.
      if (close != npos && close > i + 1) {
        const detail::RangeFacts facts = address_facts.facts(i + 1, close);
        if (!facts.white_space && (facts.colon || facts.at)) {
          visit(Span::plain, text.substr(i + 1, close - i - 1));
          i = close + 1;
          continue;
        }
      }
    } else if ((c == '*' || c == '~') && i + 1 < text.size() && text[i + 1] == c) {
      // Doubled markers are tried before the single star below, which would otherwise take the
      // first "*" of "**" for the start of italics.
      const std::size_t close = (c == '*' ? strong : strike).find(i + 2);
      if (close != npos) {
        visit(c == '*' ? Span::bold : Span::strike, text.substr(i + 2, close - i - 2));
        i = close + 2;
        continue;
      }
    }
    // A separate `if`, not another branch, so that a "*" whose "**" was never closed still gets
    // here. The test `close > i + 1` refuses an empty span.
    if (c == '*' || c == '_') {
      const std::size_t close = (c == '*' ? star : underscore).find(i + 1);
      if (close != npos && close > i + 1) {
        visit(Span::italic, text.substr(i + 1, close - i - 1));
        i = close + 1;
        continue;
      }
    }
    // Moves on by a whole character, so a multi-byte one is never split between two pieces.
    const std::size_t length = detail::char_length(text, i);
    visit(Span::plain, text.substr(i, length));
    i += length;
  }
}

// Plain and code pieces are copied as they are; the inner text of other spans is scanned again.
// "**a _b_**" first gives the bold piece "a _b_", whose own scan gives "a " and "b", so the result
// is "a b". At depth 47 the inner text is copied raw, which bounds the recursion.
void strip_into(std::string& out, std::string_view text, int depth) {
  scan_spans(text, [&](Span kind, std::string_view piece) {
    if (kind == Span::plain || kind == Span::code || depth + 1 >= kMaxStripDepth) {
      out += piece;
    } else {
      strip_into(out, piece, depth + 1);
    }
  });
}

// Each code line is a paragraph of its own; without spacing after them, the lines of a block stay
// close together.
std::string code_para(std::string_view line) {
  return "<w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr>" + run(line, {.code = true}) + "</w:p>";
}

}  // namespace

std::string xml_esc(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      switch (byte) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
          // XML 1.0 allows no control characters below 0x20 except tab, line feed and carriage
          // return, not even as references. One left in would make the whole part unreadable, so
          // the others are dropped.
          if (byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r') {
            out += static_cast<char>(byte);
          }
          break;
      }
      ++i;
      continue;
    }
    std::size_t length = 1;
    const char32_t c = unicode::decode_at(text, i, length);
    // These two code points are not allowed in XML 1.0 either and are left out.
    if (c != 0xFFFE && c != 0xFFFF) {
      unicode::append_utf8(out, c);  // an invalid sequence arrives here as U+FFFD
    }
    i += length;
  }
  return out;
}

std::size_t find_str(std::string_view text, std::size_t from, std::string_view pattern) {
  // A start past the end finds nothing. A start exactly at the end is still searched and can match
  // an empty pattern.
  if (from > text.size()) {
    return std::string_view::npos;
  }
  return text.find(pattern, from);
}

// Builds one run, the unit of text that shares a style. The properties element has to come before
// the text and is left out when no style is set.
std::string run(std::string_view text, RunStyle style) {
  std::string out = "<w:r>";
  if (style.bold || style.italic || style.strike || style.code) {
    out += "<w:rPr>";
    if (style.bold) {
      out += "<w:b/>";
    }
    if (style.italic) {
      out += "<w:i/>";
    }
    if (style.strike) {
      out += "<w:strike/>";
    }
    if (style.code) {
      out += "<w:rFonts w:ascii=\"Consolas\" w:hAnsi=\"Consolas\"/>";
    }
    out += "</w:rPr>";
  }
  // Without "preserve", spaces at the ends of a run may be dropped. They matter because a sentence
  // is split where its style changes: "a **b**" becomes the runs "a " and "b".
  out += "<w:t xml:space=\"preserve\">";
  out += xml_esc(text);
  out += "</w:t></w:r>";
  return out;
}

// `scan_spans` delivers ordinary text one character at a time, so plain pieces are gathered in
// `buffer` and written as a single run. Flushing before each styled run keeps the order: "a **b**
// c" gives "a ", a bold "b" and " c".
std::string runs(std::string_view text) {
  std::string out;
  std::string buffer;
  const auto flush = [&] {
    if (!buffer.empty()) {
      out += run(buffer, {});
      buffer.clear();
    }
  };
  scan_spans(text, [&](Span kind, std::string_view piece) {
    switch (kind) {
      case Span::plain: buffer += piece; return;
      case Span::code: flush(); out += run(piece, {.code = true}); return;
      case Span::bold: flush(); out += run(piece, {.bold = true}); return;
      case Span::strike: flush(); out += run(piece, {.strike = true}); return;
      case Span::italic: flush(); out += run(piece, {.italic = true}); return;
    }
  });
  // Writes the plain text after the last styled span, which no later span would flush.
  flush();
  return out;
}

std::string strip_inline(std::string_view text) {
  std::string out;
  // Stripping only removes bytes, so the result is never longer than the input.
  out.reserve(text.size());
  strip_into(out, text, 0);
  return out;
}

std::string heading_para(std::string_view block) {
  // Font sizes in half-points, from 18 pt for level 1 down to 11 pt for level 6.
  static constexpr const char* kSizes[] = {"36", "32", "28", "26", "24", "22"};
  const std::string_view trimmed = trim(block);
  std::size_t hashes = 0;
  while (hashes < trimmed.size() && trimmed[hashes] == '#') {
    ++hashes;
  }
  // Keeps the level within 1 to 6, and so `level - 1` within the six sizes.
  const std::size_t level = hashes < 1 ? 1 : (hashes > 6 ? 6 : hashes);
  // The bound on the cut matters for an empty block: its level is still 1, and cutting one byte
  // from an empty view would throw.
  const std::string_view text = detail::heading_text(trimmed.substr(level < trimmed.size() ? level : trimmed.size()));
  const std::string size = kSizes[level - 1];
  // `keepNext` keeps the heading on the same page as the paragraph after it. The size is given
  // twice because complex scripts read theirs from `szCs`. The heading is one bold run, hence the
  // stripped text.
  return "<w:p><w:pPr><w:keepNext/><w:spacing w:before=\"240\" w:after=\"120\"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val=\"" +
         size + "\"/><w:szCs w:val=\"" + size + "\"/></w:rPr><w:t xml:space=\"preserve\">" + xml_esc(strip_inline(text)) +
         "</w:t></w:r></w:p>";
}

// The lines are joined before they are scanned, so emphasis that opens on one line and closes on
// the next is still recognised. Trimming line ends leaves a single space at each join: "a  " and
// "b" give "a b".
std::string paragraph(std::string_view block) {
  std::string joined;
  for (const std::string_view line : block_lines(block)) {
    joined += joined.empty() ? "" : " ";
    joined += trim_end(line);
  }
  return "<w:p>" + runs(joined) + "</w:p>";
}

// Removes one ">" and at most one space after it from each line, so "> > a" keeps its inner "> a".
// A line without the marker is kept as part of the quote. The quote becomes one italic run, so its
// inline markup is stripped first.
std::string quote_para(std::string_view block) {
  std::string buffer;
  for (std::string_view line : block_lines(block)) {
    line = skip_space(line);
    if (line.starts_with('>')) {
      line.remove_prefix(1);
      if (line.starts_with(' ')) {
        line.remove_prefix(1);
      }
    }
    if (!buffer.empty()) {
      buffer += ' ';
    }
    buffer += line;
  }
  return "<w:p><w:pPr><w:ind w:left=\"480\"/></w:pPr>" + run(strip_inline(buffer), {.italic = true}) + "</w:p>";
}

// Writes bullets and numbers as ordinary text in an indented paragraph, so the package needs no
// numbering part. Numbers come from `counter`, which starts at 1 for each block, and not from the
// source.
std::string list_paras(std::string_view block) {
  std::string out;
  int counter = 1;
  for (const std::string_view line : block_lines(block)) {
    const std::string_view t = skip_space(line);
    const detail::ListStart start = detail::list_start(t);
    if (start.length == 0) {
      continue;  // continuation text is left out
    }
    std::string_view content = t.substr(start.length);
    const bool ordered = start.ordered;
    const detail::TaskBox box = detail::task_box(content);
    std::string prefix;
    switch (box) {
      case detail::TaskBox::unchecked: prefix = "\u2610 "; break;
      case detail::TaskBox::checked: prefix = "\u2611 "; break;
      case detail::TaskBox::none: prefix = ordered ? std::to_string(counter) + ". " : "\u2022 "; break;
    }
    // The sign in `prefix` stands in for the written box, whose four bytes are cut here. This
    // relies on `task_box` reporting a box only where the content has that many.
    if (box != detail::TaskBox::none) {
      content.remove_prefix(4);
    }
    // An ordered task item shows its box instead of a number but still counts: if the second of
    // three has a box, the third is numbered "3.".
    if (ordered) {
      ++counter;
    }
    out += "<w:p><w:pPr><w:ind w:left=\"360\"/></w:pPr>" + run(prefix, {}) + runs(content) + "</w:p>";
  }
  return out;
}

std::string fenced_paras(std::string_view block) {
  std::vector<std::string_view> lines = block_lines(block);
  // The last line is dropped only if it is a fence, so an unclosed block keeps all its code. The
  // size test keeps a lone opening fence from being taken for the closing one.
  if (lines.size() >= 2 && detail::starts_with_fence(skip_space(lines.back()))) {
    lines.pop_back();
  }
  std::string out;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    out += code_para(lines[i]);
  }
  return out;
}

std::string indented_paras(std::string_view block) {
  std::string out;
  for (std::string_view line : block_lines(block)) {
    // Removes one level of indentation, four spaces or one tab; deeper indentation belongs to the
    // code and stays.
    if (line.starts_with("    ")) {
      line.remove_prefix(4);
    } else if (line.starts_with('\t')) {
      line.remove_prefix(1);
    }
    out += code_para(line);
  }
  return out;
}

std::string table_xml(std::string_view block) {
  std::vector<std::string_view> rows;
  for (const std::string_view line : block_lines(block)) {
    // Lines without a "|" are not rows and are left out; if none remains, the block adds nothing
    // to the document.
    if (line.find('|') != std::string_view::npos) {
      rows.push_back(line);
    }
  }
  if (rows.empty()) {
    return {};
  }
  std::vector<std::vector<std::string_view>> cells;
  std::size_t columns = 0;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (index == 1) {
      continue;  // taken for the separator line
    }
    cells.push_back(detail::table_cells(rows[index]));
    // The widest row sets the number of columns, whether or not it is the header.
    columns = std::max(columns, cells.back().size());
  }
  std::string out(kTableStart);
  // A table must declare its grid, one column each, before its rows: a word
  // processor lays the cells out on it, and without it shows the first column only.
  // The columns share the text's width equally.
  const std::string column = "<w:gridCol w:w=\"" + std::to_string(kTextWidth / static_cast<int>(columns)) + "\"/>";
  out += "<w:tblGrid>";
  // With three columns each entry is 9360 / 3 = 3120 twentieths of a point wide.
  for (std::size_t i = 0; i < columns; ++i) {
    out += column;
  }
  out += "</w:tblGrid>";
  for (std::size_t index = 0; index < cells.size(); ++index) {
    out += "<w:tr>";
    // A row with fewer cells says how many columns of the grid it leaves empty.
    if (cells[index].size() < columns) {
      out += "<w:trPr><w:gridAfter w:val=\"" + std::to_string(columns - cells[index].size()) + "\"/></w:trPr>";
    }
    for (const std::string_view cell : cells[index]) {
      // A table cell must contain a paragraph, so one is written even when the cell has no text.
      out += "<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr><w:p>";
      // Index 0 is the header row, since the separator line was never added to `cells`. Its cells
      // are wholly bold, so their own markup is stripped.
      out += index == 0 ? run(strip_inline(cell), {.bold = true}) : runs(cell);
      out += "</w:p></w:tc>";
    }
    out += "</w:tr>";
  }
  out += "</w:tbl>";
  return out;
}

}  // namespace orlumi::core::docx

namespace orlumi::core {

// Works on the text as it was parsed; edits queued with `replace_range` are not read here.
Expected<std::string> Document::to_docx() const {
  std::string document(docx::kXmlDeclaration);
  document += docx::kDocumentHead;
  for (const Block& block : m_blocks) {
    const std::string_view text = std::string_view(m_text).substr(block.start, block.end - block.start);
    switch (block.kind) {
      // Front matter and blank lines leave no trace in the output; the space between blocks comes
      // from paragraph settings.
      case BlockKind::FrontMatter:
      case BlockKind::Blank: break;
      case BlockKind::Heading: document += docx::heading_para(text); break;
      case BlockKind::Paragraph: document += docx::paragraph(text); break;
      case BlockKind::BlockQuote: document += docx::quote_para(text); break;
      case BlockKind::ListItem: document += docx::list_paras(text); break;
      case BlockKind::FencedCode: document += docx::fenced_paras(text); break;
      case BlockKind::IndentedCode: document += docx::indented_paras(text); break;
      case BlockKind::Table: document += docx::table_xml(text); break;
      case BlockKind::ThematicBreak: document += docx::kThematicBreak; break;
    }
  }
  document += docx::kDocumentTail;
  // The entry names are fixed by the two constant parts: the relationships point to
  // word/document.xml, and the content types name it as the main document.
  return docx::zip_store({{"[Content_Types].xml", std::string(docx::kContentTypes)},
                          {"_rels/.rels", std::string(docx::kRelationships)},
                          {"word/document.xml", std::move(document)}});
}

}  // namespace orlumi::core
