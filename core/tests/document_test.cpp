/*
 * Checks how Markdown text is cut into blocks and how pending edits become new text. Two tables
 * drive most of it: one gives the ranges and kinds that parsing must yield, the other a list of
 * edits with either the resulting text or the exact refusal. Offsets in both count bytes of the
 * parsed text, with the end left out. Edits only collect on the document until it is serialised,
 * while its text and blocks stay those of the parse.
 */
#include "orlumi/core/document.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlumi::core {

using K = BlockKind;

struct SegmentCase {
  // Becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores, as GoogleTest demands.
  const char* name;
  std::string text;
  // Expected blocks in text order. In each row they touch and cover the whole text, as 0..17 and
  // 17..21 do for 21 bytes; an empty text has none.
  std::vector<Block> blocks;
};

class SegmentTest : public testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTest, CutsTheTextIntoBlocks) {
  const Document document = Document::parse(GetParam().text);
  EXPECT_EQ(document.blocks(), GetParam().blocks);
  // The text must come back byte for byte, CR LF included, or the offsets would no longer point at
  // the right characters.
  EXPECT_EQ(document.text(), GetParam().text);
}

// Offsets count bytes, not characters: in unicode_blank_line U+00A0 takes two and U+3000 three, so
// with its line feed the blank line spans 2..8. The kind of a line can depend on the one before
// it: "12.c" continues a list begun above but is a paragraph when alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentTest,
    testing::Values(
        SegmentCase{"empty", "", {}},
        SegmentCase{"one_blank_line", "\n", {{0, 1, K::Blank}}},
        SegmentCase{"paragraph_without_line_feed", "abc", {{0, 3, K::Paragraph}}},
        SegmentCase{"front_matter_closed", "---\ntitle: x\n---\n# A\n", {{0, 17, K::FrontMatter}, {17, 21, K::Heading}}},
        SegmentCase{"front_matter_unclosed_takes_all", "---\ntitle: x\n\n# A\n", {{0, 18, K::FrontMatter}}},
        SegmentCase{"front_matter_dots_do_not_close", "---\ntags: [a]\n...\nbody\n", {{0, 23, K::FrontMatter}}},
        SegmentCase{"only_dashes", "---", {{0, 3, K::FrontMatter}}},
        SegmentCase{"indented_dashes_are_no_front_matter",
                    " ---\nx: 1\n---\n",
                    {{0, 5, K::ThematicBreak}, {5, 14, K::Paragraph}}},
        SegmentCase{"crlf_front_matter_and_body_dashes",
                    "---\r\nx: 1\r\n---\r\n\r\n---\r\n",
                    {{0, 16, K::FrontMatter}, {16, 18, K::Blank}, {18, 23, K::Paragraph}}},
        SegmentCase{"heading_joins_paragraph", "text\n# Heading\n", {{0, 15, K::Paragraph}}},
        SegmentCase{"heading_needs_no_space", "#tag\n    # x\n", {{0, 5, K::Heading}, {5, 13, K::Heading}}},
        SegmentCase{"lists_split_by_blank",
                    "- a\n- b\n\n- c\n",
                    {{0, 8, K::ListItem}, {8, 9, K::Blank}, {9, 13, K::ListItem}}},
        SegmentCase{"fence_keeps_blank_lines",
                    "```\ncode\n\nmore\n```\nafter\n",
                    {{0, 19, K::FencedCode}, {19, 25, K::Paragraph}}},
        SegmentCase{"longer_fence_closed_by_three", "````\n```js\nx\n", {{0, 11, K::FencedCode}, {11, 13, K::Paragraph}}},
        SegmentCase{"tilde_fence_ignores_backticks", "~~~\n```\n~~~\n", {{0, 12, K::FencedCode}}},
        SegmentCase{"fence_ends_paragraph_and_runs_to_end",
                    "para\n```\ncode\n",
                    {{0, 5, K::Paragraph}, {5, 14, K::FencedCode}}},
        SegmentCase{"fence_on_last_line", "```", {{0, 3, K::FencedCode}}},
        SegmentCase{"ordered_list_and_continuation", "1. a\n1) b\n12.c\n", {{0, 15, K::ListItem}}},
        SegmentCase{"digits_without_space_is_paragraph", "12.c\n", {{0, 5, K::Paragraph}}},
        SegmentCase{"delimiter_at_end_is_paragraph", "1.", {{0, 2, K::Paragraph}}},
        SegmentCase{"quote_bare_marker", ">\n", {{0, 2, K::BlockQuote}}},
        SegmentCase{"quote_needs_space", ">x", {{0, 2, K::Paragraph}}},
        SegmentCase{"table", "a | b", {{0, 5, K::Table}}},
        SegmentCase{"indented_code_takes_unindented_line", "    x\ny\n", {{0, 8, K::IndentedCode}}},
        SegmentCase{"tab_indent", "\tx\n", {{0, 3, K::IndentedCode}}},
        SegmentCase{"thematic_breaks", "***\n___\n", {{0, 4, K::ThematicBreak}, {4, 8, K::ThematicBreak}}},
        SegmentCase{"unicode_blank_line", "a\n\u00A0\u3000\nb", {{0, 2, K::Paragraph}, {2, 8, K::Blank}, {8, 9, K::Paragraph}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Document, BlockKindNames) {
  EXPECT_EQ(block_kind_name(K::FrontMatter), "FrontMatter");
  EXPECT_EQ(block_kind_name(K::ThematicBreak), "ThematicBreak");
  EXPECT_EQ(block_kind_name(K::Blank), "Blank");
}

struct EditCase {
  const char* name;
  std::string text;
  std::vector<Edit> edits;  // in the order they are added
  std::string expected;     // the serialised text, or the error
  // Tells how expected is read: as the output when false, as the error when true. Rows that
  // succeed leave it out.
  bool refused = false;
};

class EditTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditTest, SerializeAppliesOrRefuses) {
  const EditCase& row = GetParam();
  Document document = Document::parse(row.text);
  // No error is looked for while adding: a row such as 2..1 goes in like any other, and its
  // refusal is expected from serialize().
  for (const Edit& edit : row.edits) {
    document.replace_range(edit.start, edit.end, edit.replacement);
  }
  const Expected<std::string> first = document.serialize();
  // Called again before any check, to show that serialising does not use up the pending edits.
  const Expected<std::string> second = document.serialize();
  if (row.refused) {
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error(), row.expected);
  } else {
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(*first, row.expected);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first) << "serialising twice gives the same text";
  }
  EXPECT_EQ(document.text(), row.text) << "the document is not changed";
}

// Offsets refer to the original text, whatever other edits do to its length: for "abcdef" the
// sorted edits 0..1, 2..2 and 4..5 give A, b, +, cd, E, f. An edit may start where the one before
// it ends, so 2..4 passes after 0..2 but not after 0..3. Hence order matters at one start: an
// insertion at 1..1 may come before a replacement of 1..2, but not after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditTest,
    testing::Values(
        EditCase{"none", "keep me", {}, "keep me"},
        EditCase{"replace", "hello world", {{6, 11, "there"}}, "hello there"},
        EditCase{"several_added_out_of_order", "abcdef", {{4, 5, "E"}, {0, 1, "A"}, {2, 2, "+"}}, "Ab+cdEf"},
        EditCase{"same_start_keeps_added_order", "ab", {{1, 1, "x"}, {1, 1, "y"}}, "axyb"},
        EditCase{"insert_then_replace_at_same_start", "abc", {{1, 1, "x"}, {1, 2, "Y"}}, "axYc"},
        EditCase{"append_at_length", "ab", {{2, 2, "c"}}, "abc"},
        EditCase{"delete_all", "abc", {{0, 3, ""}}, ""},
        EditCase{"adjacent", "abcd", {{0, 2, "X"}, {2, 4, "Y"}}, "XY"},
        EditCase{"multibyte_boundaries", "a\u00E9b", {{1, 3, "e"}}, "aeb"},
        EditCase{"start_after_end", "abc", {{2, 1, "x"}}, "invalid edit 2..1: its start is after its end", true},
        EditCase{"past_the_end", "abc", {{1, 9, "x"}},
                 "invalid edit 1..9: it runs past the end of the text (3 bytes)", true},
        EditCase{"start_past_the_end", "abc", {{4, 4, "x"}},
                 "invalid edit 4..4: it runs past the end of the text (3 bytes)", true},
        EditCase{"overlap", "abcdef", {{0, 3, "x"}, {2, 4, "y"}},
                 "invalid edit 2..4: it overlaps the edit before it, which ends at 3", true},
        EditCase{"replace_then_insert_at_same_start", "abc", {{1, 2, "Y"}, {1, 1, "x"}},
                 "invalid edit 1..1: it overlaps the edit before it, which ends at 2", true},
        EditCase{"splits_a_character", "a\u00E9b", {{2, 3, "x"}},
                 "invalid edit 2..3: offset 2 is inside a UTF-8 character", true},
        EditCase{"one_bad_edit_refuses_all", "abc", {{0, 1, "A"}, {2, 1, "x"}},
                 "invalid edit 2..1: its start is after its end", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Document, PendingEditsStaySortedByStart) {
  Document document = Document::parse("abcdef");
  document.replace_range(4, 4, "1");
  document.replace_range(0, 0, "2");
  // Shares its start with the first edit added, so it goes behind that one: the replacements then
  // stand as 2, 1, 3.
  document.replace_range(4, 5, "3");
  ASSERT_EQ(document.edits().size(), 3u);
  EXPECT_EQ(document.edits()[0].replacement, "2");
  EXPECT_EQ(document.edits()[1].replacement, "1");
  EXPECT_EQ(document.edits()[2].replacement, "3");
  // The extra parentheses keep the commas inside the braces from being taken as separators of the
  // macro's arguments.
  EXPECT_EQ(document.blocks(), (std::vector<Block>{{0, 6, K::Paragraph}})) << "blocks never change";
}

}  // namespace orlumi::core
