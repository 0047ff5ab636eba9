/*
 * Pins down how slugs, line spans, headings, outlines, links and reference definitions are read
 * from Markdown text. The tables pair an input with its full expected result, and each row's name
 * becomes part of the test's name. Offsets are counted in bytes from the start of the text, and
 * the end is exclusive. Comparing whole structs means that a wrong offset fails a row just as a
 * wrong text does.
 */
#include "orlumi/core/analysis.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlumi::core::analysis {

// gtest finds this through the argument's namespace, so it has to stand in the namespace of the
// type it prints.
void PrintTo(const Heading& h, std::ostream* os) {
  *os << "{" << int{h.level} << ", \"" << h.text << "\", \"" << h.slug << "\", line " << h.line << ", " << h.line_start
      << ", " << h.start << ".." << h.end << "}";
}
// A missing label prints as none without quotes, which keeps it apart from an empty one.
void PrintTo(const Link& l, std::ostream* os) {
  *os << "{\"" << l.text << "\", \"" << l.destination << "\", " << (l.label ? "\"" + *l.label + "\"" : "none")
      << ", line " << l.line << ", " << l.start << ".." << l.end << "}";
}

struct SlugCase {
  // May hold only letters, digits and underscores, since gtest builds the test name from it.
  const char* name;
  std::string text;
  std::string slug;
};

class SlugifyTest : public testing::TestWithParam<SlugCase> {};

TEST_P(SlugifyTest, MakesAnchors) { EXPECT_EQ(slugify(GetParam().text), GetParam().slug); }

// Spaces, dashes and underscores collapse into one dash, while dropped characters leave none: "a -
// b_c" gives "a-b-c" but a tab between two letters gives "ab". The literal in the last row is
// split so that the b is not read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlugifyTest,
    testing::Values(SlugCase{"trim_and_punctuation", "  Hello, World!  ", "hello-world"},
                    SlugCase{"separators_collapse", "a - b_c", "a-b-c"},
                    SlugCase{"no_leading_or_trailing_dash", "--x--", "x"},
                    SlugCase{"symbols_dropped", "Q&A + Notes", "qa-notes"},
                    SlugCase{"sharp_s_kept", "Straße 2", "straße-2"},
                    SlugCase{"punctuation_only", "!!!", ""},
                    SlugCase{"non_ascii_letters", "Über Café", "über-café"},
                    SlugCase{"cjk", "日本語", "日本語"},
                    SlugCase{"tab_is_dropped", "a\tb", "ab"},
                    SlugCase{"full_lower_mapping", "\u0130x", "i\u0307x"},
                    SlugCase{"sigma_without_context", "ΟΔΟΣ", "οδοσ"},
                    SlugCase{"other_numbers", "x\u00B2 \u2167", "x\u00B2-\u2177"},
                    SlugCase{"emoji_dropped", "a \U0001F600 b", "a-b"},
                    SlugCase{"invalid_bytes_dropped", "a\xFF" "b", "ab"}),
    [](const auto& row) { return std::string(row.param.name); });

// A line's text leaves out the line feed but keeps the carriage return, while its span includes
// both: the first line is "a\r" and ends at 3. A final line feed starts no further line.
TEST(Analysis, LinesWithSpans) {
  const auto lines = lines_with_spans("a\r\n\nb");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "a\r");
  EXPECT_EQ(lines[0].end, 3u);
  EXPECT_EQ(lines[1].text, "");
  EXPECT_EQ(lines[2].start, 4u);
  EXPECT_EQ(lines[2].end, 5u);
  EXPECT_EQ(lines[2].line, 3u);
  EXPECT_TRUE(lines_with_spans("").empty());
  EXPECT_EQ(lines_with_spans("x\n").size(), 1u);
}

struct HeadingCase {
  const char* name;
  std::string text;
  std::vector<Heading> headings;
};

class HeadingTest : public testing::TestWithParam<HeadingCase> {};

TEST_P(HeadingTest, FindsHeadings) { EXPECT_EQ(Document::parse(GetParam().text).headings(), GetParam().headings); }

// The fields are level, text, slug, line, start of line, and start and end of the text. In "   ##
// Two ##  " the text follows three spaces, two hashes and a space, so it covers 6 to 9. A heading
// without text gives the span of its hashes instead, as in "###   " with 0 to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadingTest,
    testing::Values(
        HeadingCase{"simple", "# Title\n", {{1, "Title", "title", 1, 0, 2, 7}}},
        HeadingCase{"closing_hashes", "# Title ##", {{1, "Title", "title", 1, 0, 2, 7}}},
        HeadingCase{"closing_hash_without_space", "# C#", {{1, "C", "c", 1, 0, 2, 3}}},
        HeadingCase{"indented_with_closing", "   ## Two ##  ", {{2, "Two", "two", 1, 0, 6, 9}}},
        HeadingCase{"lone_hash_covers_run", "x\n\n#", {{1, "", "", 3, 3, 3, 4}}},
        HeadingCase{"empty_text_covers_run", "###   \n", {{3, "", "", 1, 0, 0, 3}}},
        HeadingCase{"no_space_is_no_heading", "#Title\n####### x\n#\tx\n", {}},
        HeadingCase{"inside_paragraph_counts", "text\n## B\n", {{2, "B", "b", 2, 5, 8, 9}}},
        HeadingCase{"crlf", "# A\r\n", {{1, "A", "a", 1, 0, 2, 3}}},
        HeadingCase{"not_in_front_matter_or_code",
                    "---\n# fm\n---\n```\n# code\n```\n    code\n    # indented\n",
                    {}}),
    [](const auto& row) { return std::string(row.param.name); });

// A section runs to the next heading of the same or a higher rank, or to the end of the text. C
// starts at byte 14 and so closes both A and B.
TEST(Analysis, OutlineSections) {
  const auto outline = Document::parse("# A\n## B\ntext\n# C\n").outline();
  EXPECT_EQ(outline, (std::vector<OutlineItem>{{1, "A", "a", 1, 0, 14}, {2, "B", "b", 2, 4, 14}, {1, "C", "c", 4, 14, 18}}));
  // Here B ends at 12, where the higher-ranking C begins, while A reaches over both to D at 18.
  const auto deep = Document::parse("## A\n#### B\n### C\n## D").outline();
  ASSERT_EQ(deep.size(), 4u);
  EXPECT_EQ(deep[0].end, 18u);
  EXPECT_EQ(deep[1].end, 12u);
  EXPECT_EQ(deep[2].end, 18u);
  EXPECT_EQ(deep[3].end, 22u);
}

struct LinkCase {
  const char* name;
  std::string line;
  std::vector<Link> links;
};

class ScanLinksTest : public testing::TestWithParam<LinkCase> {};

TEST_P(ScanLinksTest, ScansOneLine) {
  std::vector<Link> links;
  scan_links(GetParam().line, 10, 2, links);
  EXPECT_EQ(links, GetParam().links);
}

// The exclamation mark of an image lies outside the span, which therefore starts at 11. An empty
// second bracket pair takes the text as its label. After "[a](b " finds no closing parenthesis,
// scanning goes on inside it and still reports "[c][d]" at 16. A destination with an opening but
// no closing angle bracket is read as a plain one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanLinksTest,
    testing::Values(
        LinkCase{"inline_and_references",
                 "[a](b) and [c][d] and [e][]",
                 {{"a", "b", std::nullopt, 2, 10, 16}, {"c", "", "d", 2, 21, 27}, {"e", "", "e", 2, 32, 37}}},
        LinkCase{"no_link_without_parenthesis", "[a] text (b)", {}},
        LinkCase{"image_counts", "![logo](img/logo.png)", {{"logo", "img/logo.png", std::nullopt, 2, 11, 31}}},
        LinkCase{"brackets_do_not_nest", "[a [b](x)", {{"a [b", "x", std::nullopt, 2, 10, 19}}},
        LinkCase{"destination_trimmed", "[t]( /p )", {{"t", "/p", std::nullopt, 2, 10, 19}}},
        LinkCase{"destination_runs_to_first_parenthesis", "[a](b [c](d)", {{"a", "b [c](d", std::nullopt, 2, 10, 22}}},
        LinkCase{"unclosed_parenthesis_goes_on", "[a](b [c][d]", {{"c", "", "d", 2, 16, 22}}},
        LinkCase{"empty_text_and_destination", "[]()", {{"", "", std::nullopt, 2, 10, 14}}},
        LinkCase{"many_unmatched_brackets", "[[[[[[[[", {}},
        // A destination in angle brackets is what stands between them, its escapes undone.
        LinkCase{"bracketed_destination",
                 "1. [My Song (live)](<My Song (live).md>) — x",
                 {{"My Song (live)", "My Song (live).md", std::nullopt, 2, 13, 50}}},
        LinkCase{"bracketed_destination_escaped", "[a]( <x\\>y [1].md> )", {{"a", "x>y [1].md", std::nullopt, 2, 10, 30}}},
        LinkCase{"bracketed_destination_needs_its_parenthesis", "[a](<b) c>", {}},
        LinkCase{"bracketed_destination_unclosed_reads_as_without", "[a](<b c) d", {{"a", "<b c", std::nullopt, 2, 10, 19}}}),
    [](const auto& row) { return std::string(row.param.name); });

// The definition at the start of the second line is no link, but the link after it on that line
// counts. The fenced block hides its link.
TEST(Analysis, LinksSkipDefinitionsAndCode) {
  const auto links = Document::parse("[x]: y\n[x]: y and [z](w)\n```\n[c](d)\n```\n`[i](j)`\n").links();
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].text, "z");
  EXPECT_EQ(links[0].line, 2u);
  EXPECT_EQ(links[1].text, "i") << "inline code is not recognised";
}

// The span covers the brackets and not the colon, and the destination keeps a title as written.
// The second line starts at byte 19 and is indented by two, hence 21 to 24. An empty label, an
// empty destination or a bracket inside the label makes no definition.
TEST(Analysis, ReferenceDefinitions) {
  const auto definitions = Document::parse("[ref]: /docs/a 'T'\n  [b]:c\n[]: x\n[a]:\n[a[b]: x\n").ref_defs();
  EXPECT_EQ(definitions, (std::vector<RefDef>{{"ref", "/docs/a 'T'", 1, 0, 5}, {"b", "c", 2, 21, 24}}));
}

}  // namespace orlumi::core::analysis
