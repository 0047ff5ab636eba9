// Block segmentation: a coarse, line-based cut of a note into a flat list of
// blocks. It builds no tree and looks at each line once.
#include "orlumi/core/document.hpp"

#include <vector>

#include "lines.hpp"
#include "orlumi/core/unicode.hpp"

namespace orlumi::core {

using detail::LineSpan;

static bool is_closing_dashes(std::string_view line) { return unicode::trim_end(line) == "---"; }

std::vector<Block> segment_blocks(std::string_view text) {
  std::vector<LineSpan> lines;
  {
    // A byte-order mark before the first line is no part of it: the blocks start after it.
    detail::LineCursor cursor(text, unicode::byte_order_mark_size(text));
    LineSpan line;
    while (cursor.next(line)) {
      lines.push_back(line);
    }
  }
  std::vector<Block> blocks;
  std::size_t index = 0;
  if (!lines.empty() && is_closing_dashes(lines[0].text)) {
    std::size_t close = 1;
    while (close < lines.size() && !is_closing_dashes(lines[close].text)) {
      ++close;
    }
    // Unclosed front matter runs to the end of the text.
    const std::size_t last = close < lines.size() ? close : lines.size() - 1;
    blocks.push_back({lines[0].start, lines[last].end, BlockKind::FrontMatter});
    index = last + 1;
  }
  while (index < lines.size()) {
    const LineSpan& line = lines[index];
    const std::string_view t = detail::skip_space(line.text);
    const auto single = [&](BlockKind kind) {
      blocks.push_back({line.start, line.end, kind});
      ++index;
    };
    if (t.empty()) {
      single(BlockKind::Blank);
      continue;
    }
    if (detail::starts_with_fence(t)) {
      const std::string_view mark = t.substr(0, 3);
      std::size_t close = index + 1;
      while (close < lines.size() && !detail::skip_space(lines[close].text).starts_with(mark)) {
        ++close;
      }
      const std::size_t last = close < lines.size() ? close : lines.size() - 1;
      blocks.push_back({line.start, lines[last].end, BlockKind::FencedCode});
      index = last + 1;
      continue;
    }
    if (t.front() == '#') {
      single(BlockKind::Heading);
      continue;
    }
    if (t == "---" || t == "***" || t == "___") {
      single(BlockKind::ThematicBreak);
      continue;
    }
    BlockKind kind = BlockKind::Paragraph;
    if (t.starts_with("> ") || t == ">") {
      kind = BlockKind::BlockQuote;
    } else if (line.text.starts_with("    ") || line.text.starts_with('\t')) {
      kind = BlockKind::IndentedCode;
    } else if (detail::list_start(t).length != 0) {
      kind = BlockKind::ListItem;
    } else if (t.find('|') != std::string_view::npos) {
      kind = BlockKind::Table;
    }
    // Any line but a blank or a fence line continues the block; the kind is the first line's.
    std::size_t last = index;
    while (last + 1 < lines.size()) {
      const std::string_view next = detail::skip_space(lines[last + 1].text);
      if (next.empty() || detail::starts_with_fence(next)) {
        break;
      }
      ++last;
    }
    blocks.push_back({line.start, lines[last].end, kind});
    index = last + 1;
  }
  return blocks;
}

}  // namespace orlumi::core
