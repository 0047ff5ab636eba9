/*
 * Compares rendered HTML with golden fixtures, one test per example, and then calls the smaller
 * helpers directly for edge cases that are easier to state alone. The last tests feed nesting far
 * beyond normal notes, where the text has to survive but the exact HTML is left open, and then ten
 * levels, where the HTML is compared in full.
 */
#include "orlumi/core/render.hpp"

#include <gtest/gtest.h>

#include <string>

#include "golden.hpp"
#include "orlumi/core/document.hpp"

namespace orlumi::core::render {

using testing_support::GoldenExample;

class RenderGolden : public testing::TestWithParam<GoldenExample> {};

TEST_P(RenderGolden, MatchesFixture) {
  EXPECT_EQ(render(GetParam().input), GetParam().expected) << "input: " << GetParam().input;
}

// An empty list would instantiate no tests and pass unnoticed, so the expectation here makes an
// empty fixture a failure.
static std::vector<GoldenExample> fixture(const char* name) {
  auto examples = testing_support::load_golden(std::string(ORLUMI_SOURCE_DIR) + "/core/tests/fixtures/" + name);
  EXPECT_FALSE(examples.empty()) << name;
  return examples;
}

INSTANTIATE_TEST_SUITE_P(Blocks, RenderGolden, testing::ValuesIn(fixture("render_blocks.txt")),
                         [](const auto& row) { return row.param.name; });
INSTANTIATE_TEST_SUITE_P(Spans, RenderGolden, testing::ValuesIn(fixture("render_inline.txt")),
                         [](const auto& row) { return row.param.name; });

TEST(Render, InlineOnItsOwn) {
  const RefMap none;
  EXPECT_EQ(render_inline("", none), "");
  EXPECT_EQ(render_inline("a \nb", none), "a \nb") << "one trailing space stays";
  EXPECT_EQ(render_inline("a   \nb", none), "a<br>\nb");
  // A backslash at the very end has nothing to escape and stays as text.
  EXPECT_EQ(render_inline("x\\", none), "x\\");
}

TEST(Render, ListMarkers) {
  EXPECT_EQ(list_marker("- a"), ListMarker::bullet);
  // A space has to follow the marker but text does not: "+ " counts, while a tab after "-" or the
  // end after "1." does not.
  EXPECT_EQ(list_marker("+ "), ListMarker::bullet);
  EXPECT_EQ(list_marker("-\ta"), ListMarker::none);
  // These twenty digits exceed a signed 64-bit number, yet the line is still an ordered item.
  EXPECT_EQ(list_marker("12345678901234567890) x"), ListMarker::ordered);
  EXPECT_EQ(list_marker("1."), ListMarker::none);
  EXPECT_EQ(list_marker("1.x"), ListMarker::none);
  EXPECT_EQ(list_marker("123"), ListMarker::none);
  EXPECT_EQ(list_marker(""), ListMarker::none);
}

TEST(Render, ReferenceDefinitionLines) {
  EXPECT_TRUE(is_ref_def_line("[a]: /x"));
  EXPECT_FALSE(is_ref_def_line("[]: /x"));
  EXPECT_FALSE(is_ref_def_line("[a]:   "));
  EXPECT_FALSE(is_ref_def_line("[a[b]: /x"));
  EXPECT_FALSE(is_ref_def_line("x [a]: /x"));
  // Labels match without regard to case and the first definition wins, so "a" keeps /first. The
  // destination ends at white space, no-break space included, which cuts off the title and the
  // "x".
  const RefMap map = collect_references("[A]: /first 'title'\n[a]: /second\n[B]:\u00A0/nbsp\u00A0x\n");
  EXPECT_EQ(map.at("a"), "/first");
  EXPECT_EQ(map.at("b"), "/nbsp");
}

TEST(Render, Autolinks) {
  EXPECT_TRUE(is_autolink("http://x"));
  EXPECT_TRUE(is_autolink("mailto:a"));
  EXPECT_TRUE(is_autolink("a@b.c"));
  EXPECT_FALSE(is_autolink(""));
  EXPECT_FALSE(is_autolink("https://a b"));
  EXPECT_FALSE(is_autolink("https://a\u00A0b"));
  // A mail address needs a dot after the "@", and the next case shows that a colon rules it out.
  EXPECT_FALSE(is_autolink("a@b"));
  EXPECT_FALSE(is_autolink("x:a@b.c"));
  EXPECT_FALSE(is_autolink("ftp://a.b"));
}

TEST(Render, Escaping) {
  // Quotes stay as they are in text; in an attribute the double quote has to be escaped too, or it
  // would end the value.
  EXPECT_EQ(esc("<a href=\"x\">&'</a>"), "&lt;a href=\"x\"&gt;&amp;'&lt;/a&gt;");
  EXPECT_EQ(esc_attr("\"&'"), "&quot;&amp;'");
}

TEST(Render, ParseLink) {
  auto link = parse_link("x [t]( /d \"T\" ) y", 2);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->text, "t");
  EXPECT_EQ(link->destination, "/d \"T\"");
  // The end is one past the closing parenthesis, which is at index 14. The spaces inside the
  // parentheses are trimmed, but the title stays in the destination.
  EXPECT_EQ(link->end, 15u);
  EXPECT_FALSE(parse_link("[a] (b)", 0));
  EXPECT_FALSE(parse_link("[a](b", 0));
}

TEST(Render, DocumentRendersItsText) {
  EXPECT_EQ(Document::parse("# A\n\ntext\n").to_html(), "<h1 id=\"a\">A</h1>\n<p>text</p>\n");
}

// Notes built to nest without end must neither overflow the stack nor lose text.
TEST(Render, DeepNestingIsBounded) {
  const std::size_t depth = 100000;
  const std::string quotes = std::string(depth, '>') + " deep\n";
  const std::string quoted = render(quotes);
  EXPECT_NE(quoted.find("deep"), std::string::npos);

  std::string list;
  for (std::size_t i = 0; i < 3000; ++i) {
    // Item i is indented by i spaces, one deeper than the item before, which makes about 4.5 MB of
    // input for 3000 items.
    list += std::string(i, ' ') + "- item\n";
  }
  const std::string listed = render(list);
  std::size_t items = 0;
  for (std::size_t at = listed.find("<li>item"); at != std::string::npos; at = listed.find("<li>item", at + 1)) {
    ++items;
  }
  EXPECT_EQ(items, 3000u) << "every item is rendered";

  std::string spans;
  for (std::size_t i = 0; i < 20000; ++i) {
    // Each round opens a link, bold and strikethrough, so 20000 rounds nest 60000 spans around the
    // single "x".
    spans += "[**~~";
  }
  spans += "x";
  for (std::size_t i = 0; i < 20000; ++i) {
    spans += "~~**](y)";
  }
  EXPECT_NE(render(spans).find('x'), std::string::npos);
  // A run of asterisks that nothing closes.
  EXPECT_NE(render(std::string(depth, '*') + "x").find('x'), std::string::npos);
}

TEST(Render, NormalNestingIsUnchanged) {
  // Ten levels have to stay under any nesting bound, so each one gives its own blockquote.
  std::string quotes = "> > > > > > > > > > x\n";
  std::string expected;
  for (int i = 0; i < 10; ++i) {
    expected += "<blockquote>\n";
  }
  expected += "<p>x</p>\n";
  for (int i = 0; i < 10; ++i) {
    expected += "</blockquote>\n";
  }
  EXPECT_EQ(render(quotes), expected);
}

}  // namespace orlumi::core::render
