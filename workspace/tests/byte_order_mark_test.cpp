// Notes that begin with a byte-order mark (U+FEFF, as editors on Windows
// write them) read exactly as the same notes without it: the mark is no part
// of the note's text, and a rewrite of the file keeps it in front.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orlumi/core/json.hpp"
#include "orlumi/testing/temp_folder.hpp"
#include "orlumi/workspace/analyze.hpp"
#include "orlumi/workspace/documents.hpp"
#include "orlumi/workspace/graph.hpp"
#include "orlumi/workspace/json_records.hpp"
#include "orlumi/workspace/listing.hpp"
#include "orlumi/workspace/render.hpp"
#include "orlumi/workspace/search.hpp"

namespace orlumi::workspace {

using testing_support::TempFolder;

static constexpr std::string_view kMark = "\xEF\xBB\xBF";

struct MarkCase {
  const char* name;
  std::string note;   ///< the note without a mark
  std::string query;  ///< a search that finds its first line, or "" for none
};

// What the listing, search, graph and exports make of one note, written as
// `n.md` alone in a folder of its own, with the parts that name the folder left out.
struct Seen {
  std::string listing;
  std::string search;
  std::string graph;
  std::string fragment;
  std::string page;
  std::string docx;
};

static Seen seen(const TempFolder& dir, const MarkCase& row) {
  const std::string path = dir.write("n.md", std::string(row.note));
  Seen out;
  auto entries = list_vault(dir.path());
  EXPECT_TRUE(entries) << entries.error();
  if (entries && entries->size() == 1) {
    (*entries)[0].path.clear();
    (*entries)[0].modified = 0;
    out.listing = to_json_text(*entries);
  }
  if (!row.query.empty()) {
    auto hits = search_vault(dir.path(), row.query);
    EXPECT_TRUE(hits && hits->size() == 1) << row.name;
    if (hits && hits->size() == 1) {
      (*hits)[0].path.clear();
      out.search = json::to_text(to_json((*hits)[0]));
    }
  }
  auto graph = get_vault_graph(dir.path());
  EXPECT_TRUE(graph);
  out.graph = graph ? json::to_text(to_json(*graph)) : "";
  return out;
}

// The same, for a text handed over by the editor.
static void render_text(Seen& out, const TempFolder& dir, std::string_view text) {
  out.fragment = render_fragment(text);
  out.page = render_html(text);
  EXPECT_TRUE(export_docx(dir.at("n.docx"), text));
  out.docx = dir.read("n.docx");
}

// The analysis of a text with every offset moved on by `by` bytes.
static AnalyzeDto shifted(AnalyzeDto analysis, std::size_t by) {
  for (BlockDto& block : analysis.blocks) {
    block.start += by;
    block.end += by;
  }
  for (auto& finding : analysis.diagnostics) {
    finding.start += by;
    finding.end += by;
  }
  for (auto& item : analysis.outline) {
    item.start += by;
    item.end += by;
  }
  return analysis;
}

void PrintTo(const MarkCase& row, std::ostream* os) { *os << row.name; }

class ByteOrderMarkTest : public testing::TestWithParam<MarkCase> {};

TEST_P(ByteOrderMarkTest, NoteReadsAsWithoutTheMark) {
  const MarkCase& row = GetParam();
  const MarkCase marked_row{row.name, std::string(kMark) + row.note, row.query};
  TempFolder plain_dir;
  TempFolder marked_dir;
  Seen plain = seen(plain_dir, row);
  Seen marked = seen(marked_dir, marked_row);
  render_text(plain, plain_dir, row.note);
  render_text(marked, marked_dir, marked_row.note);

  EXPECT_EQ(marked.listing, plain.listing);
  EXPECT_EQ(marked.search, plain.search);
  EXPECT_EQ(marked.graph, plain.graph);
  EXPECT_EQ(marked.fragment, plain.fragment);
  EXPECT_EQ(marked.page, plain.page);
  EXPECT_TRUE(marked.docx == plain.docx) << "the DOCX packages differ";
  // The editor holds the mark, so the offsets it is sent count its three bytes.
  EXPECT_EQ(to_json_text(analyze(marked_row.note)), to_json_text(shifted(analyze(row.note), kMark.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Notes, ByteOrderMarkTest,
    testing::Values(
        MarkCase{"heading_first", "# Title B\n\nFirst [line](#title-b) and [dead](#gone).\n## Deeper\n", "title"},
        MarkCase{"front_matter",
                 "---\ntags: [alpha, beta]\nstatus: draft\npinned: true\n---\n# Kalyani\n\nA raga of [[Music]].\n",
                 "tags"},
        MarkCase{"front_matter_with_carriage_returns_and_dots",
                 "---\r\nkeywords:\r\n  - x\r\nfavourite: yes\r\n...\r\nSome *text*\r\n", "---"},
        MarkCase{"unclosed_front_matter", "---\ntags: [t]\nnever closed\n# Not a title\n", "---"},
        MarkCase{"task_and_hashtag_first", "- [x] #done first\n- [ ] second\nsee [[other]]\n", "first"},
        MarkCase{"underlined_heading_and_table", "Title\n===\n| a | b |\n|---|---|\n| 1 | 2 |\n", "title"},
        MarkCase{"hashtag_first", "#idea first line\n", "idea"},
        MarkCase{"fence_first", "```\n# not a heading\n```\ntext\n", "```"},
        MarkCase{"empty", "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// A metadata change and a save rewrite the file: the mark stays in front and the
// note keeps one front-matter block, the same as without the mark.
TEST(ByteOrderMark, SaveAndMetadataKeepTheMarkAndOneBlock) {
  const std::string notes[] = {
      "# Title B\nbody\n",
      "---\ntags: [handmade]\nstatus: draft\ntitle: x\n---\n# Title B\nbody\n",
      "---\r\ntags: [handmade]\r\n---\r\n# Title B\r\n",
  };
  for (const std::string& note : notes) {
    TempFolder dir;
    const std::string plain = dir.write("plain.md", note);
    const std::string marked = dir.write("marked.md", std::string(kMark) + note);
    // The editor's text holds the mark: an edit of "body" counts it.
    const std::size_t body = note.find("B") + kMark.size();
    ASSERT_TRUE(save_document(marked, std::string(kMark) + note, {{body, body + 1, "C"}}));
    ASSERT_TRUE(save_document(plain, note, {{body - kMark.size(), body - kMark.size() + 1, "C"}}));
    for (const std::string& path : {plain, marked}) {
      ASSERT_TRUE(set_note_meta(path, {{"alpha", "handmade"}, "done", true})) << path;
    }
    EXPECT_EQ(dir.read("marked.md"), std::string(kMark) + dir.read("plain.md")) << note;

    auto entries = list_vault(dir.path());
    ASSERT_TRUE(entries && entries->size() == 2);
    for (const FileEntry& entry : *entries) {
      EXPECT_EQ(entry.title, "Title C") << entry.name;
      EXPECT_EQ(entry.tags, (std::vector<std::string>{"alpha", "handmade"})) << entry.name;
      EXPECT_EQ(entry.status, "done") << entry.name;
      EXPECT_TRUE(entry.pinned) << entry.name;
    }
  }
}

}  // namespace orlumi::workspace
