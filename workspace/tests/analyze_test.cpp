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
    ASSERT_EQ(to_json_text(analyze(note)), to_json_text(defined_analysis(note))) << note;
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
  ASSERT_EQ(to_json_text(beside), to_json_text(defined_analysis(note)));
}

// The analysis built as a tree of values, key by key, the way the other
// answers are built: the direct writer must give its text byte for byte.
static json::Json as_tree(const AnalyzeDto& analysis) {
  using json::Json;
  Json blocks = Json::array();
  for (const BlockDto& block : analysis.blocks) {
    Json object = Json::object();
    object["kind"] = core::block_kind_name(block.kind);
    object["start"] = block.start;
    object["end"] = block.end;
    object["html"] = block.html;
    blocks.push_back(std::move(object));
  }
  Json diagnostics = Json::array();
  for (const core::analysis::Diagnostic& d : analysis.diagnostics) {
    Json object = Json::object();
    object["code"] = d.code;
    object["severity"] = core::analysis::severity_name(d.severity);
    object["message"] = d.message;
    object["line"] = d.line;
    object["start"] = d.start;
    object["end"] = d.end;
    diagnostics.push_back(std::move(object));
  }
  Json outline = Json::array();
  for (const core::analysis::OutlineItem& item : analysis.outline) {
    Json object = Json::object();
    object["level"] = item.level;
    object["text"] = item.text;
    object["slug"] = item.slug;
    object["line"] = item.line;
    object["start"] = item.start;
    object["end"] = item.end;
    outline.push_back(std::move(object));
  }
  Json root = Json::object();
  root["blocks"] = std::move(blocks);
  root["diagnostics"] = std::move(diagnostics);
  root["outline"] = std::move(outline);
  return root;
}

TEST(Analyze, TextIsTheLibrarysDumpOfTheRecordAsATree) {
  std::mt19937 random(31);
  std::string huge;
  while (huge.size() < 2'000'000) {
    huge += random_note(random) + "\n";
  }
  std::string long_paragraph;
  while (long_paragraph.size() < 1'200'000) {
    long_paragraph += "word \"quoted\" <tag> & \\ \u00e9\u20ac\U0001F3B5 ";
  }
  const std::string notes[] = {
      "",
      "\n\n",
      // Control characters in text, headings, links and definitions.
      "a\x01" "b\x1f\tc\x7f\x0b\f\n# head\x02ing\n\n[x](#\x03)\n\n[\x04]: /p\n",
      // Quotes and backslashes in headings (text and slug), links and messages.
      "# \"quoted\" \\ back\n\n[x](#\"nowhere\\) and [y][\"r\"]\n\n[\"r\"]: /p \"t\"\n",
      // Characters of two, three and four bytes.
      "# \u00dcber Caf\u00e9 \u65e5\u672c \U0001F3B5\n\n[l](#n\u00f6) [\u00e9](#\U0001F3B5)\n",
      // Bytes that are not UTF-8: a cut sequence, lone continuation bytes, an
      // encoded surrogate, an overlong form; the library's replacement decides.
      "# bad \xC3\n\n\x80\xBF text \xFF\n\n[a](#\xED\xA0\x80) and [b](#\xC0\xAF)\n# \xF0\x9F\x8E\n",
      "---\ntitle: \"x\"\ntags: [a, \u00e9]\n---\n# T\r\n\r\ntext\r\n",
      long_paragraph,
      huge,
  };
  for (const std::string& note : notes) {
    const AnalyzeDto analysis = analyze(note);
    ASSERT_EQ(to_json_text(analysis), as_tree(analysis).dump(-1, ' ', false, json::Json::error_handler_t::replace))
        << note.substr(0, 200);
  }
  for (int i = 0; i < 300; ++i) {
    const std::string note = random_note(random);
    const AnalyzeDto analysis = analyze(note);
    ASSERT_EQ(to_json_text(analysis), as_tree(analysis).dump(-1, ' ', false, json::Json::error_handler_t::replace))
        << note;
  }
}

TEST(Analyze, TheFragmentIsTheDocumentsHtml) {
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    const std::string note = random_note(random);
    ASSERT_EQ(render_fragment(note), core::Document::parse(note).to_html()) << note;
  }
}

}  // namespace orlumi::workspace
