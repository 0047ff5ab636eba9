#include "orlumi/core/analysis.hpp"

#include "destination_reader.hpp"
#include "finder.hpp"
#include "lines.hpp"
#include "structure.hpp"
#include "orlumi/core/unicode.hpp"

namespace orlumi::core::analysis {

std::vector<LineInfo> lines_with_spans(std::string_view text) {
  std::vector<LineInfo> lines;
  detail::LineCursor cursor(text, unicode::byte_order_mark_size(text));
  detail::LineSpan span;
  while (cursor.next(span)) {
    lines.push_back({span.text, span.start, span.end, lines.size() + 1});
  }
  return lines;
}

std::vector<Range> opaque_ranges(const std::vector<Block>& blocks) {
  std::vector<Range> ranges;
  for (const Block& block : blocks) {
    if (block.kind == BlockKind::FrontMatter || block.kind == BlockKind::FencedCode ||
        block.kind == BlockKind::IndentedCode) {
      ranges.push_back({block.start, block.end});
    }
  }
  return ranges;
}

std::string slugify(std::string_view text) {
  text = unicode::trim(text);
  std::string slug;
  slug.reserve(text.size());
  bool after_dash = false;
  std::size_t offset = 0;
  while (offset < text.size()) {
    std::size_t length = 1;
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) {
      // ASCII without the Unicode tables: letters and digits kept, capitals lowered.
      offset += 1;
      const bool digit = byte >= '0' && byte <= '9';
      const bool lower = byte >= 'a' && byte <= 'z';
      const bool upper = byte >= 'A' && byte <= 'Z';
      if (digit || lower || upper) {
        slug += static_cast<char>(upper ? byte + ('a' - 'A') : byte);
        after_dash = false;
      } else if ((byte == ' ' || byte == '-' || byte == '_') && !slug.empty() && !after_dash) {
        slug += '-';
        after_dash = true;
      }
      continue;
    }
    const char32_t c = unicode::decode_at(text, offset, length);
    offset += length;
    if (unicode::is_alphanumeric(c)) {
      unicode::append_lower(slug, c);
      after_dash = false;
    } else if (c == ' ' || c == '-' || c == '_') {
      if (!slug.empty() && !after_dash) {
        slug += '-';
        after_dash = true;
      }
    }
  }
  while (!slug.empty() && slug.back() == '-') {
    slug.pop_back();
  }
  return slug;
}

namespace {

// Calls `found` with each link of one line, left to right, its texts as views.
template <typename Found>
void scan_link_views(std::string_view line_text, std::size_t line_start, std::size_t line, Found found) {
  // Each kind of search is asked with growing positions, so each gets its own memory.
  detail::Finder first_close(line_text, "]");
  detail::DestinationReader destinations(line_text);
  detail::Finder label_close(line_text, "]");
  detail::Finder open(line_text, "[");
  std::size_t p = open.find(0);
  while (p != std::string_view::npos) {
    std::size_t next = p + 1;
    const std::size_t close = first_close.find(p + 1);
    if (close != std::string_view::npos && close + 1 < line_text.size()) {
      const std::string_view text = line_text.substr(p + 1, close - p - 1);
      if (line_text[close + 1] == '(') {
        if (const std::optional<links::Destination> destination = destinations.read(close + 1)) {
          found(LinkView{text, destination->written, destination->bracketed, std::nullopt, line, line_start + p,
                         line_start + destination->end});
          next = destination->end;
        }
      } else if (line_text[close + 1] == '[') {
        const std::size_t label_end = label_close.find(close + 2);
        if (label_end != std::string_view::npos) {
          const std::string_view label = line_text.substr(close + 2, label_end - close - 2);
          found(LinkView{text, {}, false, label.empty() ? text : label, line, line_start + p,
                         line_start + label_end + 1});
          next = label_end + 1;
        }
      }
    }
    p = open.find(next);
  }
}

}  // namespace

void scan_links(std::string_view line_text, std::size_t line_start, std::size_t line, std::vector<Link>& out) {
  scan_link_views(line_text, line_start, line, [&out](const LinkView& link) {
    out.push_back({std::string(link.text), links::Destination{link.destination, link.bracketed}.text(),
                   link.label ? std::optional<std::string>(*link.label) : std::nullopt, link.line, link.start,
                   link.end});
  });
}

namespace {

// Calls `visit` with each line that does not start inside front matter or code.
template <typename Visit>
void for_each_open_line(std::string_view text, const std::vector<Block>& blocks, Visit visit) {
  const std::vector<Range> opaque = opaque_ranges(blocks);
  std::size_t range = 0;
  // The lines of the note's text, as `segment_blocks` cuts them: after a byte-order mark.
  detail::LineCursor cursor(text, unicode::byte_order_mark_size(text));
  detail::LineSpan span;
  std::size_t number = 0;
  while (cursor.next(span)) {
    ++number;
    // Lines and ranges both ascend, so one pointer walks the ranges.
    while (range < opaque.size() && opaque[range].end <= span.start) {
      ++range;
    }
    if (range < opaque.size() && opaque[range].start <= span.start) {
      continue;
    }
    visit(LineInfo{span.text, span.start, span.end, number});
  }
}

std::optional<Heading> heading_of(const LineInfo& line) {
  const std::string_view t = detail::skip_space(line.text);
  std::size_t run = 0;
  while (run < t.size() && t[run] == '#') {
    ++run;
  }
  if (run == 0 || run > 6 || (run < t.size() && t[run] != ' ')) {
    return std::nullopt;
  }
  const std::size_t run_start = line.start + (line.text.size() - t.size());
  const std::string_view rest = t.substr(run);
  const std::string_view text = detail::heading_text(rest);
  Heading heading;
  heading.level = static_cast<std::uint8_t>(run);
  heading.text = std::string(text);
  heading.slug = slugify(text);
  heading.line = line.line;
  heading.line_start = line.start;
  if (text.empty()) {
    heading.start = run_start;
    heading.end = run_start + run;
  } else {
    heading.start = run_start + run + (rest.size() - unicode::trim_start(rest).size());
    heading.end = heading.start + text.size();
  }
  return heading;
}

// "[" label "]:" rest, with a non-empty label free of "[" and a non-empty rest;
// the url is the rest trimmed.
struct RefDefParts {
  RefDefView view;
  std::string_view url;
};

std::optional<RefDefParts> ref_def_of(const LineInfo& line) {
  const std::string_view t = detail::skip_space(line.text);
  if (!t.starts_with('[')) {
    return std::nullopt;
  }
  const std::size_t marker = t.find("]:");
  if (marker == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view label = t.substr(1, marker - 1);
  const std::string_view url = unicode::trim(t.substr(marker + 2));
  if (label.empty() || url.empty() || label.find('[') != std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t start = line.start + (line.text.size() - t.size());
  return RefDefParts{{label, line.line, start, start + marker + 1}, url};
}

// Whether the linter can find anything wrong with a link: a reference link
// (its label may be undefined), or one without text or destination, or one
// to an anchor. Other links are not kept.
bool may_be_faulty(const LinkView& link) {
  return link.label || link.destination.empty() || link.destination.front() == '#' || unicode::trim(link.text).empty();
}

// A line that `Document::links` passes over: it looks like a reference definition.
bool skipped_by_links(const LineInfo& line) {
  const std::string_view t = detail::skip_space(line.text);
  return t.starts_with('[') && t.find("]:") != std::string_view::npos && t.find("](") == std::string_view::npos;
}

}  // namespace

Structure scan_structure(std::string_view text, const std::vector<Block>& blocks) {
  Structure structure;
  for_each_open_line(text, blocks, [&](const LineInfo& line) {
    // Each finding starts with a mark: "#" or "[" first for headings and
    // definitions, a "[" anywhere for links. Other lines are passed over.
    const std::string_view t = detail::skip_space(line.text);
    if (t.empty()) {
      return;
    }
    if (t.front() == '#') {
      if (auto heading = heading_of(line)) {
        structure.headings.push_back(std::move(*heading));
      }
    }
    if (t.front() == '[') {
      if (auto definition = ref_def_of(line)) {
        structure.definitions.push_back(definition->view);
      }
      if (skipped_by_links(line)) {
        return;
      }
    }
    if (t.find('[') != std::string_view::npos) {
      scan_link_views(line.text, line.start, line.line, [&](LinkView link) {
        if (link.bracketed) {
          // The linter reads what the link says; only escapes make that differ from what is written.
          if (link.destination.find('\\') != std::string_view::npos) {
            link.destination = structure.unescaped.emplace_back(links::Destination{link.destination, true}.text());
          }
          link.bracketed = false;
        }
        if (may_be_faulty(link)) {
          structure.links.push_back(link);
        }
      });
    }
  });
  return structure;
}

std::vector<OutlineItem> outline_of(std::vector<Heading> headings, std::size_t text_size) {
  std::vector<OutlineItem> items;
  items.reserve(headings.size());
  // Open sections wait on a stack until a heading of the same or a higher rank ends them.
  std::vector<std::size_t> open;
  for (Heading& heading : headings) {
    while (!open.empty() && items[open.back()].level >= heading.level) {
      items[open.back()].end = heading.line_start;
      open.pop_back();
    }
    open.push_back(items.size());
    items.push_back({heading.level, std::move(heading.text), std::move(heading.slug), heading.line,
                     heading.line_start, text_size});
  }
  return items;
}

}  // namespace orlumi::core::analysis

namespace orlumi::core {

using namespace analysis;

std::vector<Heading> Document::headings() const {
  std::vector<Heading> headings;
  for_each_open_line(text(), blocks(), [&](const LineInfo& line) {
    if (auto heading = heading_of(line)) {
      headings.push_back(std::move(*heading));
    }
  });
  return headings;
}

std::vector<OutlineItem> Document::outline() const { return outline_of(headings(), text().size()); }

std::vector<Link> Document::links() const {
  std::vector<Link> links;
  for_each_open_line(text(), blocks(), [&](const LineInfo& line) {
    if (!skipped_by_links(line)) {
      scan_links(line.text, line.start, line.line, links);
    }
  });
  return links;
}

std::vector<RefDef> Document::ref_defs() const {
  std::vector<RefDef> definitions;
  for_each_open_line(text(), blocks(), [&](const LineInfo& line) {
    if (auto definition = ref_def_of(line)) {
      const RefDefView& view = definition->view;
      definitions.push_back({std::string(view.label), std::string(definition->url), view.line, view.start, view.end});
    }
  });
  return definitions;
}

}  // namespace orlumi::core
