// The block pass of the HTML renderer: one forward walk over the lines, each
// block rendered once and appended to one growing string.
#include "orlumi/core/render.hpp"

#include "lines.hpp"
#include "render_append.hpp"
#include "orlumi/core/document.hpp"
#include "orlumi/core/link_destination.hpp"
#include "orlumi/core/analysis.hpp"
#include "orlumi/core/unicode.hpp"

namespace orlumi::core::render {

namespace {

using detail::skip_space;
using unicode::trim;
using unicode::trim_end;

// Block quotes and nested lists each take one level; deeper levels are flattened
// (a quote's content becomes one paragraph, a list item stops nesting) so that no
// note can exhaust the stack.
constexpr int kMaxBlockDepth = 48;

using Lines = std::vector<std::string_view>;

// Every piece between line feeds is a line; a text ending in a line feed has an
// empty line after it.
Lines split_lines(std::string_view text) {
  // The views point into `text`, which must outlive them. An empty text still gives one empty
  // line.
  Lines lines;
  lines.reserve(text.size() / 32 + 1);
  std::size_t from = 0;
  while (true) {
    const std::size_t feed = detail::find_line_feed(text, from);
    if (feed == std::string_view::npos) {
      lines.push_back(text.substr(from));
      return lines;
    }
    lines.push_back(text.substr(from, feed - from));
    from = feed + 1;
  }
}

std::size_t indentation(std::string_view line) { return line.size() - skip_space(line).size(); }

bool is_indented_code_line(std::string_view line) { return line.starts_with("    ") || line.starts_with('\t'); }

bool consists_of(std::string_view text, char c) {
  return !text.empty() && text.find_first_not_of(c) == std::string_view::npos;
}

// Both "-" and "|" are required: "|---|:-:|" passes, while a bare "---" stays free to be a rule or
// a heading underline.
bool is_table_separator(std::string_view line) {
  const std::string_view trimmed = trim(line);
  return !trimmed.empty() && trimmed.find_first_not_of("-:| ") == std::string_view::npos &&
         trimmed.find('-') != std::string_view::npos && trimmed.find('|') != std::string_view::npos;
}

// Returns the heading level, or 0 when there is none: "## a" gives 2, a lone "#" gives 1, and
// "#tag" or seven "#" give 0.
std::size_t heading_run(std::string_view t) {
  std::size_t n = 0;
  while (n < t.size() && t[n] == '#') {
    ++n;
  }
  return n >= 1 && n <= 6 && (n == t.size() || t[n] == ' ') ? n : 0;
}

std::string_view strip_trailing_feeds(std::string_view text) {
  while (!text.empty() && text.back() == '\n') {
    text.remove_suffix(1);
  }
  return text;
}

// Renders a run of lines as HTML. run() calls block() position by position; block() picks the kind
// of block, and the chosen method appends its HTML and returns the index of the first line it did
// not consume. Quotes and nested lists recurse through a new BlockPass. Lines and references are
// held by reference, so both must outlive the pass.
class BlockPass {
 public:
  BlockPass(const Lines& lines, const RefMap& references, int depth)
      : m_lines(lines), m_references(references), m_depth(depth) {}

  void run(std::size_t index, std::string& out) {
    // Every handler consumes at least one line, which is what ends this loop. An index at or past
    // the end renders nothing.
    while (index < m_lines.size()) {
      index = block(index, out);
    }
  }

  // Renders the list that starts at line `first`; `next` is the line after it. The first marker
  // fixes "ol" or "ul" for the whole list. If that line has no marker, the list is empty and
  // `next` equals `first`, so callers test for a marker first.
  ListHtml list(std::size_t first) {
    ListHtml result;
    std::string& out = result.html;
    const std::string_view first_t = skip_space(m_lines[first]);
    const bool ordered = list_marker(first_t) == ListMarker::ordered;
    const std::size_t indent = indentation(m_lines[first]);
    out += ordered ? "<ol>\n" : "<ul>\n";
    std::size_t i = first;
    while (i < m_lines.size()) {
      const std::string_view line = m_lines[i];
      const std::string_view t = skip_space(line);
      // A blank line, plain text or another indentation ends the list, so items parted by a blank
      // line form two lists.
      if (t.empty() || list_marker(t) == ListMarker::none || indentation(line) != indent) {
        break;
      }
      std::size_t skip = 2;
      if (ordered) {
        // The marker is the digits plus two bytes: "12. x" has two digits, so `skip` is 4 and the
        // content begins at "x".
        skip = 0;
        while (skip < t.size() && detail::is_digit(t[skip])) {
          ++skip;
        }
        skip += 2;
      }
      const std::string_view content = t.size() > skip ? t.substr(skip) : std::string_view();
      const detail::TaskBox box = detail::task_box(content);
      if (box == detail::TaskBox::none) {
        out += "<li>";
        append_inline(out, content, m_references);
      } else {
        out += "<li class=\"task-list-item\">";
        out += box == detail::TaskBox::unchecked ? "<input type=\"checkbox\" disabled> "
                                                 : "<input type=\"checkbox\" disabled checked> ";
        append_inline(out, content.substr(4), m_references);
      }
      ++i;
      // Deeper items go inside the "li" that is still open. With indents 0, 4 and 2, the nested
      // list at 4 ends at the line with 2, which then opens a second nested list.
      while (m_depth + 1 < kMaxBlockDepth && i < m_lines.size()) {
        const std::string_view next_t = skip_space(m_lines[i]);
        if (next_t.empty() || indentation(m_lines[i]) <= indent || list_marker(next_t) == ListMarker::none) {
          break;
        }
        ListHtml nested = BlockPass(m_lines, m_references, m_depth + 1).list(i);
        out += '\n';
        out += nested.html;
        i = nested.next;
      }
      out += "</li>\n";
    }
    out += ordered ? "</ol>\n" : "</ul>\n";
    result.next = i;
    return result;
  }

 private:
  // The order of these tests decides lines that fit several kinds. The table test precedes the
  // list test, so "- a | b" above a separator is a table header; the list test precedes the code
  // test, so "    - a" is an item.
  std::size_t block(std::size_t i, std::string& out) {
    const std::string_view line = m_lines[i];
    const std::string_view t = skip_space(line);
    if (t.empty() || is_ref_def_line(t)) {
      return i + 1;
    }
    if (detail::starts_with_fence(t)) {
      return fenced(i, t, out);
    }
    if (t.starts_with("$$")) {
      return math(i, t, out);
    }
    if (t.front() == '#') {
      if (const std::size_t n = heading_run(t)) {
        heading(static_cast<int>(n), detail::heading_text(t.substr(n)), out);
        return i + 1;
      }
    }
    if (t == "---" || t == "***" || t == "___") {
      out += "<hr />\n";
      return i + 1;
    }
    if (t.front() == '>') {
      return quote(i, out);
    }
    if (t.find('|') != std::string_view::npos && i + 1 < m_lines.size() && is_table_separator(m_lines[i + 1])) {
      return table(i, out);
    }
    if (list_marker(t) != ListMarker::none) {
      ListHtml rendered = list(i);
      out += rendered.html;
      return rendered.next;
    }
    if (is_indented_code_line(line)) {
      return indented(i, out);
    }
    if (t.front() == '<') {
      // The angle brackets are stripped to test the inside: an autolink stays paragraph text for
      // append_inline, and any other line that gets here starts raw HTML.
      std::string_view inner = t;
      while (!inner.empty() && inner.front() == '<') {
        inner.remove_prefix(1);
      }
      while (!inner.empty() && inner.back() == '>') {
        inner.remove_suffix(1);
      }
      if (!is_autolink(inner)) {
        return raw_html(i, out);
      }
    }
    return paragraph(i, out);
  }

  void heading(int level, std::string_view text, std::string& out) {
    const std::string number = std::to_string(level);
    out += "<h" + number + " id=\"" + analysis::slugify(text) + "\">";
    append_inline(out, text, m_references);
    out += "</h" + number + ">\n";
  }

  // Consumes lines up to one that begins with the same three mark characters, so "```" closes a
  // "````" fence and "~~~" inside it is code. Without a closing line the code runs to the last
  // line.
  std::size_t fenced(std::size_t i, std::string_view t, std::string& out) {
    const std::string_view mark = t.substr(0, 3);
    const std::string_view info = trim(t.substr(3));
    std::size_t j = i + 1;
    while (j < m_lines.size() && !skip_space(m_lines[j]).starts_with(mark)) {
      ++j;
    }
    out += "<pre><code";
    if (!info.empty()) {
      out += " class=\"language-";
      append_esc_attr(out, info);
      out += '"';
    }
    out += '>';
    std::string joined;
    append_esc(out, strip_trailing_feeds(lines_between(i + 1, j, joined)));
    out += "</code></pre>\n";
    return j < m_lines.size() ? j + 1 : j;
  }

  std::size_t math(std::size_t i, std::string_view t, std::string& out) {
    std::string content;
    std::size_t j = i + 1;
    // Four characters are the least for two separate marks; in "$$$" the opening and the closing
    // would share one "$". "$$x$$" gives "x".
    if (t.size() >= 4 && t.ends_with("$$")) {
      content = t.substr(2, t.size() - 4);
    } else {
      if (!trim(t.substr(2)).empty()) {
        content = t.substr(2);
        content += '\n';
      }
      // The closing mark may follow content on its line: "$$a" then "b$$" gives "a" and "b" on two
      // lines. Without a closing mark, all remaining lines are math.
      for (; j < m_lines.size(); ++j) {
        const std::string_view trimmed = trim_end(m_lines[j]);
        if (trimmed.size() >= 2 && trimmed.ends_with("$$")) {
          content += trimmed.substr(0, trimmed.size() - 2);
          ++j;
          break;
        }
        content += m_lines[j];
        content += '\n';
      }
    }
    out += "<div class=\"math-block\">";
    append_esc(out, trim(content));
    out += "</div>\n";
    return j;
  }

  // Strips one ">" and one space from each line and renders the result as a text of its own, so ">
  // > a" becomes "> a", a quote within the quote. A line without ">" ends the quote.
  std::size_t quote(std::size_t i, std::string& out) {
    std::string inner_text;
    std::size_t j = i;
    for (; j < m_lines.size(); ++j) {
      std::string_view t = skip_space(m_lines[j]);
      if (t.empty() || t.front() != '>') {
        break;
      }
      t.remove_prefix(1);
      if (t.starts_with(' ')) {
        t.remove_prefix(1);
      }
      inner_text += t;
      inner_text += '\n';
    }
    out += "<blockquote>\n";
    if (m_depth + 1 < kMaxBlockDepth) {
      const Lines inner_lines = split_lines(inner_text);
      BlockPass(inner_lines, m_references, m_depth + 1).run(0, out);
    } else {
      out += "<p>";
      append_inline(out, trim(inner_text), m_references);
      out += "</p>\n";
    }
    out += "</blockquote>\n";
    return j;
  }

  void row(std::string_view line, std::string_view cell_tag, std::string& out) {
    for (const std::string_view cell : detail::table_cells(line)) {
      out += '<';
      out += cell_tag;
      out += '>';
      append_inline(out, cell, m_references);
      out += "</";
      out += cell_tag;
      out += '>';
    }
  }

  // The separator under the header is skipped and its colons have no effect. Rows are not matched
  // against the header, so a shorter or longer one keeps its own cell count.
  std::size_t table(std::size_t i, std::string& out) {
    out += "<table>\n<thead><tr>";
    row(m_lines[i], "th", out);
    out += "</tr></thead>\n<tbody>\n";
    std::size_t j = i + 2;
    for (; j < m_lines.size(); ++j) {
      const std::string_view line = m_lines[j];
      if (line.find('|') == std::string_view::npos || trim(line).empty()) {
        break;
      }
      out += "<tr>";
      row(line, "td", out);
      out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
    return j;
  }

  // Removes four spaces or one tab from each line and keeps deeper indentation. An empty line ends
  // the block, so code that resumes after one becomes a second "pre".
  std::size_t indented(std::size_t i, std::string& out) {
    std::string content;
    std::size_t j = i;
    for (; j < m_lines.size(); ++j) {
      const std::string_view line = m_lines[j];
      if (line.starts_with("    ")) {
        content += line.substr(4);
      } else if (line.starts_with('\t')) {
        content += line.substr(1);
      } else {
        break;
      }
      content += '\n';
    }
    out += "<pre><code>";
    append_esc(out, strip_trailing_feeds(content));
    out += "</code></pre>\n";
    return j;
  }

  std::size_t raw_html(std::size_t i, std::string& out) {
    std::size_t j = i;
    for (; j < m_lines.size() && !trim(m_lines[j]).empty(); ++j) {
      out += m_lines[j];
      out += '\n';
    }
    return j;
  }

  // Whether a line after paragraph text ends the paragraph (an underline is decided first).
  static bool ends_paragraph(std::string_view line) {
    const std::string_view t = skip_space(line);
    // Only these starts break into running text; directly below it, a "$$" line, a line beginning
    // with "<" or a table row such as "a | b" stays part of the paragraph.
    return t.empty() || t.front() == '#' || detail::starts_with_fence(t) || t == "***" || t == "___" ||
           t.front() == '>' || list_marker(t) != ListMarker::none || is_indented_code_line(line) ||
           is_ref_def_line(t);
  }

  std::size_t paragraph(std::size_t i, std::string& out) {
    std::string joined;
    int underline_level = 0;
    std::size_t j = i;
    while (j < m_lines.size()) {
      const std::string_view line = m_lines[j];
      // The first line is taken untested. One such as "#tag" would end the paragraph at once, and
      // the index would never advance.
      if (j > i) {
        const std::string_view trimmed = trim(line);
        // Tested before ends_paragraph, so "a" above "---" is a level 2 heading and above "===" a
        // level 1 heading. One character is enough, and all lines gathered so far become the
        // heading.
        if (consists_of(trimmed, '=') || consists_of(trimmed, '-')) {
          underline_level = trimmed.front() == '=' ? 1 : 2;
          ++j;
          break;
        }
        if (ends_paragraph(line)) {
          break;
        }
        joined += '\n';
      }
      // Two spaces at a line's end mark a hard break in Markdown, so they are left for the inline
      // pass; other trailing whitespace goes.
      joined += line.ends_with("  ") ? line : trim_end(line);
      ++j;
    }
    if (underline_level != 0) {
      heading(underline_level, trim(joined), out);
    } else {
      out += "<p>";
      append_inline(out, joined, m_references);
      out += "</p>\n";
    }
    return j;
  }

  // Lines first..end joined by line feeds. Lines cut from one text lie one
  // line feed apart, and then the answer is that stretch of the text;
  // otherwise they are joined in `buffer`.
  std::string_view lines_between(std::size_t first, std::size_t end, std::string& buffer) const {
    // A fence opened on the last line asks for `first` equal to m_lines.size(), which must not be
    // indexed.
    if (first >= end) {
      return {};
    }
    bool adjacent = true;
    for (std::size_t k = first + 1; k < end && adjacent; ++k) {
      adjacent = m_lines[k].data() == m_lines[k - 1].data() + m_lines[k - 1].size() + 1;
    }
    const std::string_view last = m_lines[end - 1];
    if (adjacent) {
      return {m_lines[first].data(), static_cast<std::size_t>(last.data() + last.size() - m_lines[first].data())};
    }
    for (std::size_t k = first; k < end; ++k) {
      buffer += k == first ? "" : "\n";
      buffer += m_lines[k];
    }
    return buffer;
  }

  const Lines& m_lines;
  const RefMap& m_references;
  int m_depth;
};

// The line after a leading "---" block, or nothing when the block is never closed.
std::optional<std::size_t> body_start(const Lines& lines) {
  if (lines.empty() || trim_end(lines[0]) != "---") {
    return 0;
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (trim_end(lines[i]) == "---") {
      return i + 1;
    }
  }
  return std::nullopt;
}

}  // namespace

ListMarker list_marker(std::string_view t) {
  const detail::ListStart start = detail::list_start(t);
  if (start.length == 0) {
    return ListMarker::none;
  }
  return start.ordered ? ListMarker::ordered : ListMarker::bullet;
}

// Makes the same tests as collect_references, so change both together; otherwise a stored
// definition would show up as text, or an unread one would vanish. "[]: x" and "[a]:" are no
// definitions.
bool is_ref_def_line(std::string_view t) {
  if (!t.starts_with('[')) {
    return false;
  }
  const std::size_t marker = t.find("]:");
  if (marker == std::string_view::npos || marker == 1) {
    return false;
  }
  return t.substr(1, marker - 1).find('[') == std::string_view::npos && !trim(t.substr(marker + 2)).empty();
}

RefMap collect_references(std::string_view text) {
  RefMap references;
  std::string_view fence;
  detail::LineCursor cursor(text);
  detail::LineSpan span;
  while (cursor.next(span)) {
    const std::string_view t = skip_space(detail::without_carriage_return(span));
    // Fences follow the same three-character rule as in fenced(), so a definition shown inside
    // code defines nothing.
    if (!fence.empty()) {
      if (t.starts_with(fence)) {
        fence = {};
      }
      continue;
    }
    if (detail::starts_with_fence(t)) {
      fence = t.substr(0, 3);
      continue;
    }
    if (!t.starts_with('[')) {
      continue;
    }
    const std::size_t marker = t.find("]:");
    if (marker == std::string_view::npos) {
      continue;
    }
    const std::string_view label = t.substr(1, marker - 1);
    const std::string_view rest = skip_space(t.substr(marker + 2));
    if (label.empty() || label.find('[') != std::string_view::npos || rest.empty()) {
      continue;
    }
    // The destination is the first run of non-whitespace, or what stands in angle
    // brackets; a title after it is ignored.
    if (rest.starts_with('<')) {
      if (const std::optional<links::Destination> bracketed = links::bracketed_destination(rest, 0)) {
        // try_emplace keeps the first definition of a label. Keys are lower-cased, so "[A]" and
        // "[a]" are one label and a lookup must lower-case too.
        references.try_emplace(unicode::to_lower(label), bracketed->text());
        continue;
      }
    }
    // Also reached when "<" has no valid close; the "<" is then part of the destination.
    // Characters are decoded so that whitespace beyond ASCII ends the run too.
    std::size_t length = 0;
    while (length < rest.size()) {
      const auto byte = static_cast<unsigned char>(rest[length]);
      std::size_t step = 1;
      const char32_t c = byte < 0x80 ? byte : unicode::decode_at(rest, length, step);
      if (unicode::is_white_space(c)) {
        break;
      }
      length += step;
    }
    references.try_emplace(unicode::to_lower(label), std::string(rest.substr(0, length)));
  }
  return references;
}

std::string render_body(std::string_view text, const RefMap& references) {
  const Lines lines = split_lines(text);
  std::string out;
  // Rendered notes run to about 1.4 times their text; reserving that much
  // (untouched pages cost nothing) spares the copy of a late growth.
  out.reserve(text.size() + text.size() / 2);
  // An opening "---" line without a closing one gives no start, and the result is an empty string.
  if (const std::optional<std::size_t> start = body_start(lines)) {
    BlockPass(lines, references, 0).run(*start, out);
  }
  return out;
}

ListHtml render_list(const std::vector<std::string_view>& lines, std::size_t first, const RefMap& references) {
  return BlockPass(lines, references, 0).list(first);
}

std::string render(std::string_view text) {
  // A note's byte-order mark is no text of its first line, which may open front matter or a heading.
  text = unicode::without_byte_order_mark(text);
  // Definitions are gathered from the whole text before any block is rendered, so a link can stand
  // above its definition.
  return render_body(text, collect_references(text));
}

}  // namespace orlumi::core::render

namespace orlumi::core {

std::string Document::to_html() const { return render::render(m_text); }

}  // namespace orlumi::core
