#include "orlumi/workspace/analyze.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "orlumi/core/diagnostics.hpp"
#include "orlumi/core/document.hpp"
#include "orlumi/workspace/json_records.hpp"
#include "orlumi/workspace/render.hpp"

namespace orlumi::workspace {

// The analysis as the command is defined: every block's slice parsed as a
// document of its own and rendered, the whole document's diagnostics and outline.
static AnalyzeDto defined_analysis(std::string_view source) {
  const core::Document document = core::Document::parse(source);
  AnalyzeDto result;
  for (const core::Block& block : document.blocks()) {
    const std::string_view slice = source.substr(block.start, block.end - block.start);
    result.blocks.push_back({block.kind, block.start, block.end, core::Document::parse(slice).to_html()});
  }
  result.diagnostics = document.diagnostics();
  result.outline = document.outline();
  return result;
}

// Notes made of lines that each start or end some construct, in random order:
// blank lines of every kind, headings that clash, links to anchors and labels,
// definitions, fences, lists, tables, quotes and front matter.
static std::string random_note(std::mt19937& random) {
  static const char* const kLines[] = {
      "", " ", "\t", " \r", "\u00A0", "---", "# Title", "# Title", "## Über Café", "#### Deep", "#", "# ",
      "text with [a link](#title) and [dead](#nowhere)", "[ref]: /target", "[REF]: /other 'title'",
      "[unused]: /x", "see [text][ref] and [x][missing] and [collapsed][]", "[empty]() and [](/p)",
      "```js", "~~~", "    indented code", "- [ ] task", "- [x] done", "1. first", "  - nested [l](#deep)",
      "| a | b |", "|---|---|", "> quote with [q](#über-café)", "***", "setext", "===", "$$", "x^2", "a  ",
      "<div>", "*em* **strong** `code` ~~del~~ <https://example.com> ![img](/i.png)", "trailing \\",
      "\u65E5\u672C\u8A9E # not a heading", "[a]: ", "[[not]]: /x",
  };
  std::string note;
  const std::size_t lines = random() % 40;
  for (std::size_t i = 0; i < lines; ++i) {
    note += kLines[random() % std::size(kLines)];
    if (i + 1 < lines || random() % 2 == 0) {
      note += random() % 8 == 0 ? "\r\n" : "\n";
    }
  }
  return note;
}

TEST(Analyze, AnswersWhatTheDefinitionGives) {
  std::mt19937 random(2024);
  for (int i = 0; i < 400; ++i) {
    const std::string note = random_note(random);
    ASSERT_EQ(to_json(analyze(note)), to_json(defined_analysis(note))) << note;
  }
}

// Long texts find their outline and diagnostics on a worker while the blocks
// render: the answer must not change.
TEST(Analyze, ALongTextAnalysedBesideAWorkerAnswersTheSame) {
  std::mt19937 random(99);
  std::string note;
  while (note.size() < 200 * 1024) {
    note += random_note(random) + "\n";
  }
  std::vector<std::thread> threads;
  const Workers workers{[&threads](std::function<void()> job) { threads.emplace_back(std::move(job)); }, 3};
  const AnalyzeDto beside = analyze(note, workers);
  for (std::thread& thread : threads) {
    thread.join();
  }
  ASSERT_EQ(to_json(beside), to_json(defined_analysis(note)));
}

TEST(Analyze, TheFragmentIsTheDocumentsHtml) {
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    const std::string note = random_note(random);
    ASSERT_EQ(render_fragment(note), core::Document::parse(note).to_html()) << note;
  }
}

}  // namespace orlumi::workspace
