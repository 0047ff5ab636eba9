/*
 * Checks what the linter reports for whole documents, from parsing the text to the finished list
 * of findings. A table compares complete lists, so codes, messages, spans and order all count. A
 * second table renders a heading and then lints links to it, which holds the renderer's ids and
 * the linter's idea of a live anchor together. The last part compares destinations in angle
 * brackets with the same ones written plainly.
 */
#include "orlumi/core/diagnostics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlumi::core::analysis {

using S = Severity;

// Prints each field on a failure; the severity appears by name and not as a number.
void PrintTo(const Diagnostic& d, std::ostream* os) {
  *os << "{" << d.code << ", " << severity_name(d.severity) << ", \"" << d.message << "\", line " << d.line << ", "
      << d.start << ".." << d.end << "}";
}

struct DiagnosticCase {
  const char* name;
  std::string text;
  // The complete list in order: sorted by line, and within one line the heading findings come
  // before the link findings.
  std::vector<Diagnostic> expected;
};

class DiagnosticsTest : public testing::TestWithParam<DiagnosticCase> {};

// Equality of the vectors also fails on an extra finding, so a row with an empty list proves that
// its text is accepted.
TEST_P(DiagnosticsTest, ReportsFindings) { EXPECT_EQ(Document::parse(GetParam().text).diagnostics(), GetParam().expected); }

// Only the second and later top-level headings and repeated slugs are reported, never the first. A
// level may drop freely but rise by one at a time: after H3 an H2 is fine, and the H4 that follows
// it is not. One link can have two findings, as "[](#)" has no text and no matching heading.
// Labels are compared without regard to case but with their spaces, so "[ r]" does not reach "[r]"
// and both sides are reported. The no-break space takes two bytes, which puts that link's end at
// 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiagnosticsTest,
    testing::Values(
        DiagnosticCase{"none", "# A\n## B\n[x](#b)\n", {}},
        DiagnosticCase{"multiple_h1",
                       "# A\n# B\n# C\n",
                       {{"multiple-h1", S::warning, "more than one top-level (H1) heading", 2, 6, 7},
                        {"multiple-h1", S::warning, "more than one top-level (H1) heading", 3, 10, 11}}},
        DiagnosticCase{"heading_increment",
                       "# A\n### B\n## C\n#### D\n",
                       {{"heading-increment", S::warning, "heading jumps from H1 to H3 (skips a level)", 2, 8, 9},
                        {"heading-increment", S::warning, "heading jumps from H2 to H4 (skips a level)", 4, 20, 21}}},
        DiagnosticCase{"first_heading_any_level", "### A\n", {}},
        DiagnosticCase{"h1_and_increment_on_one_heading_keep_order",
                       "# A\n## B\n# C\n### D\n# E\n### F\n",
                       {{"multiple-h1", S::warning, "more than one top-level (H1) heading", 3, 11, 12},
                        {"heading-increment", S::warning, "heading jumps from H1 to H3 (skips a level)", 4, 17, 18},
                        {"multiple-h1", S::warning, "more than one top-level (H1) heading", 5, 21, 22},
                        {"heading-increment", S::warning, "heading jumps from H1 to H3 (skips a level)", 6, 27, 28}}},
        DiagnosticCase{"duplicate_heading",
                       "## Intro\n## Intro\n## intro!\n",
                       {{"duplicate-heading", S::warning,
                         "duplicate heading anchor \"#intro\" \u2014 links to it are ambiguous", 2, 12, 17},
                        {"duplicate-heading", S::warning,
                         "duplicate heading anchor \"#intro\" \u2014 links to it are ambiguous", 3, 21, 27}}},
        DiagnosticCase{"empty_slugs_are_not_duplicates", "## !!!\n## ???\n", {}},
        DiagnosticCase{"empty_text", "[](x)", {{"empty-link", S::warning, "link has no text", 1, 0, 5}}},
        DiagnosticCase{"whitespace_text", "[ \u00A0](x)", {{"empty-link", S::warning, "link has no text", 1, 0, 8}}},
        DiagnosticCase{"empty_destination", "[a]()", {{"empty-link", S::warning, "link has no destination", 1, 0, 5}}},
        DiagnosticCase{"empty_text_and_lone_hash",
                       "[](#)",
                       {{"empty-link", S::warning, "link has no text", 1, 0, 5},
                        {"dead-anchor", S::error, "link points to \"#\" but no heading matches", 1, 0, 5}}},
        DiagnosticCase{"lone_hash_matches_empty_slug", "# !!!\n[a](#)\n", {}},
        DiagnosticCase{"image_without_alt", "![](pic.png)", {{"empty-link", S::warning, "link has no text", 1, 1, 12}}},
        DiagnosticCase{"anchor_matched_by_slug", "# Über uns\n[a](#über-uns) [b](#Über Uns)\n", {}},
        DiagnosticCase{"dead_anchor_named_as_written",
                       "# Über uns\n[a](#ueber-uns)\n",
                       {{"dead-anchor", S::error, "link points to \"#ueber-uns\" but no heading matches", 2, 12, 27}}},
        DiagnosticCase{"other_destinations_unchecked", "[a](other.md#x) [b](http://x)\n", {}},
        DiagnosticCase{"reference_found_case_insensitively", "[a][Foo]\n\n[foo]: /x\n", {}},
        DiagnosticCase{"undefined_and_unused_references",
                       "[a][bar]\n[baz]: /y\n",
                       {{"undefined-reference", S::error, "reference [bar] is never defined", 1, 0, 8},
                        {"unused-reference", S::info, "reference [baz] is defined but never used", 2, 9, 14}}},
        DiagnosticCase{"reference_text_is_not_checked", "[][r]\n[r]: /x\n", {}},
        DiagnosticCase{"labels_are_not_trimmed",
                       "[a][ r]\n[r]: /x\n",
                       {{"undefined-reference", S::error, "reference [ r] is never defined", 1, 0, 7},
                        {"unused-reference", S::info, "reference [r] is defined but never used", 2, 8, 11}}},
        DiagnosticCase{"code_block_hides_inline_code_does_not",
                       "```\n[a](#x)\n```\n`[a](#y)`\n",
                       {{"dead-anchor", S::error, "link points to \"#y\" but no heading matches", 4, 17, 24}}},
        DiagnosticCase{"heading_findings_before_link_findings",
                       "# A\n# B [c](#zz)\n",
                       {{"multiple-h1", S::warning, "more than one top-level (H1) heading", 2, 6, 16},
                        {"dead-anchor", S::error, "link points to \"#zz\" but no heading matches", 2, 8, 16}}}),
    [](const auto& row) { return std::string(row.param.name); });

// A heading whose lower case grows or changes under full lower-casing: the id
// the renderer writes for it, anchors that must reach it (its id copied as it
// stands among them) and anchors that must still be dead.
struct HeadingIdCase {
  const char* name;
  // Repeated unchanged inside the expected HTML, so a row must avoid Markdown markup and
  // characters that HTML escapes.
  std::string heading;
  // Expected letter for letter in the id attribute, combining marks included.
  std::string id;
  // Written after the # of a link; each of these must produce no finding at all.
  std::vector<std::string> live;
  // Close to the id but not equal to it; each must produce exactly one finding.
  std::vector<std::string> dead;
};

// The name is enough to identify a row, and without this gtest would fall back on dumping the
// struct's bytes.
void PrintTo(const HeadingIdCase& row, std::ostream* os) { *os << row.name; }

class HeadingIdTest : public testing::TestWithParam<HeadingIdCase> {};

// The same heading is rendered once and then linted with each anchor, so a change to only one side
// of the slug rules shows up here.
TEST_P(HeadingIdTest, LinksToTheIdTheRendererWritesAreLive) {
  const HeadingIdCase& row = GetParam();
  EXPECT_EQ(Document::parse("# " + row.heading + "\n").to_html(),
            "<h1 id=\"" + row.id + "\">" + row.heading + "</h1>\n");
  // Each anchor gets a document of its own, so that a failure points to a single anchor.
  for (const std::string& anchor : row.live) {
    EXPECT_EQ(Document::parse("# " + row.heading + "\n[to it](#" + anchor + ")\n").diagnostics(),
              std::vector<Diagnostic>{})
        << "#" << anchor;
  }
  for (const std::string& anchor : row.dead) {
    const auto found = Document::parse("# " + row.heading + "\n[to it](#" + anchor + ")\n").diagnostics();
    // Has to be an assertion that stops the test, because the next line reads the first element.
    // The row's remaining dead anchors are then not tried.
    ASSERT_EQ(found.size(), 1U) << "#" << anchor;
    EXPECT_EQ(found[0].code, "dead-anchor") << "#" << anchor;
  }
}

// Live anchors include the id as rendered, the heading's own spelling and the form without the
// combining dot, so "istanbul" reaches the id that starts with i and U+0307. The dotless ı is a
// different letter and stays dead, as does "strasse", since ß is not expanded to ss. "elvin" being
// dead shows that the Kelvin sign is mapped to k and not dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadingIdTest,
    testing::Values(
        // "İ" lower-cases to "i" and a combining dot above (U+0307), which the id
        // keeps but a slug of the id drops.
        HeadingIdCase{"dotted_capital_i_first",
                      "\u0130stanbul",
                      "i\u0307stanbul",
                      {"i\u0307stanbul", "istanbul", "\u0130stanbul", "ISTANBUL"},
                      {"\u0131stanbul", "stanbul"}},
        HeadingIdCase{"dotted_capital_i_inside_and_last",
                      "D\u0130YARBAKIR \u0130",
                      "di\u0307yarbakir-i\u0307",
                      {"di\u0307yarbakir-i\u0307", "diyarbakir-i", "D\u0130YARBAKIR \u0130", "di\u0307yarbakir-i"},
                      {"diyarbak\u0131r-i", "diyarbakir"}},
        HeadingIdCase{"dotted_capital_i_alone", "\u0130", "i\u0307", {"i\u0307", "i", "\u0130"}, {"\u0131"}},
        // A capital sigma lower-cases without context, so the id ends in "σ".
        HeadingIdCase{"final_capital_sigma", "ΟΔΟΣ", "οδοσ", {"οδοσ", "ΟΔΟΣ", "Οδοσ"}, {"οδο"}},
        HeadingIdCase{"final_small_sigma_kept", "Οδός", "οδός", {"οδός", "ΟΔΌς"}, {"οδοσ"}},
        // The Kelvin sign lower-cases into ASCII.
        HeadingIdCase{"kelvin_sign", "\u212Aelvin", "kelvin", {"kelvin", "\u212Aelvin", "Kelvin"}, {"elvin"}},
        HeadingIdCase{"sharp_s_stays", "Straße", "straße", {"straße", "STRAßE"}, {"strasse"}}),
    [](const auto& row) { return std::string(row.param.name); });

// A destination in angle brackets is checked as the same destination written
// without them: anchors against the headings, nothing else (a note's file is
// not looked for, with or without brackets).
TEST(Diagnostics, BracketedDestinationsAreCheckedAsWithoutBrackets) {
  // One link in two spellings that must lead to the same findings.
  struct Case {
    std::string bracketed;
    std::string plain;
  };
  const std::string headings = "# Set-list\n\n## Balance\n\n";
  // The rows cover a live and a dead anchor, one matched through its slug, an empty destination,
  // an empty text, a file that is not looked for, and an escaped closing bracket. In the last row
  // the backslash must be gone before the message is built, or the two messages would differ.
  for (const Case& row : {Case{"[x](<#balance>)", "[x](#balance)"}, Case{"[x](<#nowhere>)", "[x](#nowhere)"},
                          Case{"[x](<#Set-list>)", "[x](#Set-list)"}, Case{"[x](<>)", "[x]()"},
                          Case{"[](<Compositions/Mohana Varnam.md>)", "[](Compositions/Mohana-Varnam.md)"},
                          Case{"[x](<Compositions/No Such Note.md>)", "[x](Compositions/No-Such-Note.md)"},
                          Case{"[x](<#a\\>b>)", "[x](#a>b)"}}) {
    const auto bracketed = Document::parse(headings + row.bracketed + "\n").diagnostics();
    const auto plain = Document::parse(headings + row.plain + "\n").diagnostics();
    // Stops the test on a mismatch, so that the loop below cannot index past the shorter list.
    ASSERT_EQ(bracketed.size(), plain.size()) << row.bracketed;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(bracketed[i].code, plain[i].code) << row.bracketed;
      EXPECT_EQ(bracketed[i].message, plain[i].message) << row.bracketed;
      // The starts agree because both links follow the same headings.
      EXPECT_EQ(bracketed[i].start, plain[i].start) << row.bracketed;
      // The ends cannot be compared with each other, as the angle brackets add two bytes:
      // "[x](<#nowhere>)" ends at 24 + 15 = 39 and its plain form at 37. The end is checked
      // against the bracketed link's own length instead.
      EXPECT_EQ(bracketed[i].end, headings.size() + row.bracketed.size()) << row.bracketed << ": the whole link";
    }
  }
  // The cases above must find something where the plain link does.
  EXPECT_EQ(Document::parse(headings + "[x](<#nowhere>)\n").diagnostics(),
            (std::vector<Diagnostic>{
                {"dead-anchor", S::error, "link points to \"#nowhere\" but no heading matches", 5, 24, 39}}));
}

// Fixes the lower-case spelling of each name, which the printer at the top of these tests also
// uses.
TEST(Diagnostics, SeverityNames) {
  EXPECT_EQ(severity_name(S::error), "error");
  EXPECT_EQ(severity_name(S::warning), "warning");
  EXPECT_EQ(severity_name(S::info), "info");
}

}  // namespace orlumi::core::analysis
