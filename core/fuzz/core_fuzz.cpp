// libFuzzer entry: any bytes as a note through parsing, edits, analysis, both
// renderers and the front-matter reader and writer. Crashes, leaks, undefined
// behaviour and broken invariants are findings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "orlumi/core/analysis.hpp"
#include "orlumi/core/diagnostics.hpp"
#include "orlumi/core/docx.hpp"
#include "orlumi/core/document.hpp"
#include "orlumi/core/meta.hpp"
#include "orlumi/core/render.hpp"
#include "orlumi/core/unicode.hpp"

using orlumi::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orlumi::core;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  Document document = Document::parse(text);
  // The blocks tile the note's text, which starts after a byte-order mark.
  std::size_t position = orlumi::unicode::byte_order_mark_size(text);
  for (const Block& block : document.blocks()) {
    check(block.start == position && block.end > block.start);
    position = block.end;
  }
  check(position == text.size());
  const auto unchanged = document.serialize();
  check(unchanged && *unchanged == text);

  const auto headings = document.headings();
  const auto outline = document.outline();
  check(outline.size() == headings.size());
  for (const auto& item : outline) {
    check(item.start <= item.end && item.end <= text.size());
  }
  for (const auto& diagnostic : document.diagnostics()) {
    check(diagnostic.start <= diagnostic.end && diagnostic.end <= text.size());
  }
  (void)document.to_html();
  const auto package = document.to_docx();
  check(package.has_value());

  // Edits taken from the first bytes: any values may arrive from the interface.
  if (size >= 4) {
    for (std::size_t i = 0; i + 2 < 8 && i + 2 < size; i += 2) {
      const std::size_t start = data[i] % (size + 2);
      const std::size_t end = data[i + 1] % (size + 2);
      document.replace_range(start, end, std::string(text.substr(0, data[i + 2] % 4)));
    }
    (void)document.serialize();
  }

  const meta::NoteMeta read = meta::parse_meta(text);
  const auto rewritten = meta::upsert_front_matter(text, read.tags, read.status,
                                                   read.pinned ? meta::Pinned::yes : meta::Pinned::no);
  if (rewritten) {
    const meta::NoteMeta again = meta::parse_meta(*rewritten);
    check(again.tags == read.tags && again.pinned == read.pinned);
  }
  (void)meta::parse_inline_list(text);
  (void)render::render_inline(text, render::collect_references(text));
  (void)docx::strip_inline(text);
  return 0;
}
