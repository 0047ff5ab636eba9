/*
 * Checks the translation of Markdown into a Word package at three depths. Small helpers for
 * escaping, searching and inline marks are compared directly; block translators are run from one
 * table against expected XML; whole packages are compared with stored files and, where LibreOffice
 * is installed, read back by it. The builders of the expected XML use run() and runs() themselves,
 * so the table checks the frame around the inline text, whose own form the Runs test pins down.
 */
#include "orlumi/core/docx.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orlumi::core::docx {

static std::string fixture(const std::string& name) {
  std::ifstream file(std::string(ORLUMI_SOURCE_DIR) + "/core/tests/fixtures/docx/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

static std::string plain_run(const std::string& text) { return run(text, {}); }

TEST(Docx, SmallNoteMatchesGoldenPackage) {
  auto package = Document::parse(fixture("small_note.md")).to_docx();
  ASSERT_TRUE(package) << package.error();
  // Compared byte for byte, so the package must come out the same on every run: a clock time or a
  // changing order of its parts would break this.
  EXPECT_EQ(*package, fixture("small_note.docx"));
}

TEST(Docx, EmptyNoteHasOnlySectionProperties) {
  auto package = Document::parse("").to_docx();
  ASSERT_TRUE(package);
  EXPECT_EQ(*package, fixture("empty_note.docx"));
  auto unclosed = Document::parse("---\ntitle: x\n# body\n").to_docx();
  ASSERT_TRUE(unclosed);
  EXPECT_EQ(*unclosed, fixture("empty_note.docx")) << "an unclosed front matter is the whole note";
}

TEST(Docx, Runs) {
  EXPECT_EQ(run("a&<>\"'", {.bold = true, .italic = true, .code = true, .strike = true}),
            "<w:r><w:rPr><w:b/><w:i/><w:strike/><w:rFonts w:ascii=\"Consolas\" w:hAnsi=\"Consolas\"/></w:rPr>"
            "<w:t xml:space=\"preserve\">a&amp;&lt;&gt;&quot;'</w:t></w:r>");
  // Each change of style starts a new run, and the blanks between the marks form plain runs of
  // their own. Such blanks need xml:space="preserve", or a reader may drop them.
  EXPECT_EQ(runs("text *em* **strong** `code` ~~gone~~"),
            plain_run("text ") + run("em", {.italic = true}) + plain_run(" ") + run("strong", {.bold = true}) +
                plain_run(" ") + run("code", {.code = true}) + plain_run(" ") + run("gone", {.strike = true}));
  // Marks inside a strong span stay as text here, whereas strip_inline() below removes nested
  // marks too.
  EXPECT_EQ(runs("**a *b* c**"), run("a *b* c", {.bold = true}));
  EXPECT_EQ(runs("[site](/x) and ![pic](/p.png)"), plain_run("site and pic"));
  EXPECT_EQ(runs("\\*x <https://a.b> <a b> [r][x] **a"), plain_run("*x https://a.b <a b> [r][x] **a"));
  // A "<" counts only if what follows it up to ">" reads as an address: the second one of "<<a:b>"
  // does and the first stays as text, while "< c:d>" fails for its blank.
  EXPECT_EQ(runs("<<a:b> <x <y@z> << c:d>"), plain_run("<a:b <x y@z << c:d>"))
      << "angle brackets that share one \">\"";
  EXPECT_EQ(runs(""), "");
}

// A destination in angle brackets holds spaces and parentheses: the whole link
// gives its text alone, as the set-list note's entries show.
TEST(Docx, LinksInAngleBracketsKeepOnlyTheirText) {
  EXPECT_EQ(runs("[My Song (live)](<My Song (live).md>) — Kalyani · Adi"),
            plain_run("My Song (live) — Kalyani · Adi"));
  EXPECT_EQ(runs("![a pic](<pics/a (1).png> \"T\") [x](<a\\>b)>) [y](<c) d"),
            plain_run("a pic x y d"))
      << "an escaped \">\" stays inside; unclosed brackets read as without them";
  EXPECT_EQ(strip_inline("## [Balance](<#balance (2)>) notes"), "## Balance notes");
}

TEST(Docx, StripInline) {
  // The leading ## stays, since only inline marks are removed; the star inside the code span and
  // the escaped # are plain text.
  EXPECT_EQ(strip_inline("## A **b** *c _d_* `e*` ~~f~~ [g](h) \\# <i@j.k>"), "## A b c d e* f g # i@j.k");
  EXPECT_EQ(strip_inline("****x"), "x") << "an empty strong span";
}

TEST(Docx, XmlEscapingKeepsTheDocumentWellFormed) {
  EXPECT_EQ(xml_esc("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
  // Of the characters below U+0020, XML 1.0 allows only tab, line feed and carriage return; one of
  // the others would make the document unreadable.
  EXPECT_EQ(xml_esc("x\x01\x08\x0B\x0C\x1F\ty\r\nz"), "x\ty\r\nz");
  // The length is given because a plain literal would end at the NUL.
  EXPECT_EQ(xml_esc(std::string("a\0b", 3)), "ab");
  EXPECT_EQ(xml_esc("\uFFFE\uFFFF\u00E9\U0001F600"), "\u00E9\U0001F600");
  // C3 opens a two-byte sequence that "(" cannot continue, so only that byte is replaced and the
  // bracket is kept.
  EXPECT_EQ(xml_esc("a\xC3(b"), "a\uFFFD(b");
}

TEST(Docx, FindStr) {
  EXPECT_EQ(find_str("a**b**", 0, "**"), 1u);
  EXPECT_EQ(find_str("a**b**", 2, "**"), 4u);
  // An offset past the end means not found, where string_view::substr would throw; an offset equal
  // to the length is still valid.
  EXPECT_EQ(find_str("ab", 3, "b"), std::string_view::npos);
  EXPECT_EQ(find_str("ab", 2, ""), 2u);
}

// WordprocessingML counts font sizes in half points, so "36" is 18 pt. w:szCs repeats the size for
// complex scripts, which w:sz does not cover.
static std::string heading_xml(const std::string& size, const std::string& text) {
  return "<w:p><w:pPr><w:keepNext/><w:spacing w:before=\"240\" w:after=\"120\"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val=\"" +
         size + "\"/><w:szCs w:val=\"" + size + "\"/></w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

static std::string list_xml(const std::string& prefix, const std::string& content) {
  return "<w:p><w:pPr><w:ind w:left=\"360\"/></w:pPr>" + plain_run(prefix) + runs(content) + "</w:p>";
}

static std::string code_xml(const std::string& line) {
  return "<w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr>" + run(line, {.code = true}) + "</w:p>";
}

static std::string cell_xml(const std::string& content) {
  return "<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr><w:p>" + content + "</w:p></w:tc>";
}

// A row with fewer cells than the grid has to say how many columns it leaves empty at its end.
static std::string grid_after(int columns) {
  return "<w:trPr><w:gridAfter w:val=\"" + std::to_string(columns) + "\"/></w:trPr>";
}

// A table of `columns` equal columns sharing the 9360 twips between the page's margins.
static std::string table_xml_of(int columns, const std::string& rows) {
  std::string grid = "<w:tblGrid>";
  for (int i = 0; i < columns; ++i) {
    grid += "<w:gridCol w:w=\"" + std::to_string(9360 / columns) + "\"/>";
  }
  grid += "</w:tblGrid>";
  // Starts with an empty std::string because two string literals cannot be joined with +.
  return std::string() + "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>" +
         "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>" +
         "<w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>" +
         "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>" +
         "<w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>" +
         "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>" +
         "<w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>" + "</w:tblBorders></w:tblPr>" +
         grid + rows + "</w:tbl>";
}

struct BlockCase {
  const char* name;
  // A plain function pointer, so one test body serves every translator; the view it gets points
  // into the row's block.
  std::string (*translate)(std::string_view);
  std::string block;
  std::string xml;
};

class DocxBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(DocxBlockTest, Translates) { EXPECT_EQ(GetParam().translate(GetParam().block), GetParam().xml); }

// List numbers come from a counter, not from the note: "5." and "9)" become 1 and 2. A bullet does
// not advance it, but a numbered task does, though it shows a box, so the item after it is 2.
// Heading levels stop at six, which leaves the seventh # in the text. In the table three columns
// wide, the header has one cell and skips 2 columns, and the last row skips 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocxBlockTest,
    testing::Values(
        BlockCase{"heading_1", heading_para, "# Title\n", heading_xml("36", "Title")},
        BlockCase{"heading_6", heading_para, "###### x", heading_xml("22", "x")},
        BlockCase{"seven_hashes_keep_one", heading_para, "####### x", heading_xml("22", "# x")},
        BlockCase{"hash_without_space", heading_para, "#tag", heading_xml("36", "tag")},
        BlockCase{"heading_markup_stripped", heading_para, "## A **b** ##", heading_xml("32", "A b")},
        BlockCase{"paragraph_joins_lines", paragraph, "a  \r\n  b\n", "<w:p>" + plain_run("a   b") + "</w:p>"},
        BlockCase{"quote_one_italic_paragraph", quote_para, "> a\n>b\n  > *c*\nd",
                  "<w:p><w:pPr><w:ind w:left=\"480\"/></w:pPr>" + run("a b c d", {.italic = true}) + "</w:p>"},
        BlockCase{"list_numbers_count_items", list_paras, "1. a\n2. b\n- c\n3. d",
                  list_xml("1. ", "a") + list_xml("2. ", "b") + list_xml("\u2022 ", "c") + list_xml("3. ", "d")},
        BlockCase{"list_number_written_is_ignored", list_paras, "5. a\n9) b", list_xml("1. ", "a") + list_xml("2. ", "b")},
        BlockCase{"task_boxes", list_paras, "- [ ] a\n- [x] b\n1. [X] c\n2. d",
                  list_xml("\u2610 ", "a") + list_xml("\u2611 ", "b") + list_xml("\u2611 ", "c") + list_xml("2. ", "d")},
        BlockCase{"continuation_left_out", list_paras, "- a\n  continued\n  - b",
                  list_xml("\u2022 ", "a") + list_xml("\u2022 ", "b")},
        BlockCase{"fenced_lines", fenced_paras, "```js\n  x < 1\n\n```\n", code_xml("  x < 1") + code_xml("")},
        BlockCase{"fenced_unclosed", fenced_paras, "```\nonly\n", code_xml("only")},
        BlockCase{"fenced_single_line", fenced_paras, "```\n", ""},
        BlockCase{"indented", indented_paras, "    a\n\tb\nc\n", code_xml("a") + code_xml("b") + code_xml("c")},
        BlockCase{"table_header_only", table_xml, "a | b\nc | d",
                  table_xml_of(2, "<w:tr>" + cell_xml(run("a", {.bold = true})) + cell_xml(run("b", {.bold = true})) +
                                      "</w:tr>")},
        BlockCase{"table_grid_as_wide_as_the_widest_row", table_xml, "| a |\n|---|\n| 1 | 2 | 3 |\n| x | y |\n",
                  table_xml_of(3, "<w:tr>" + grid_after(2) + cell_xml(run("a", {.bold = true})) + "</w:tr><w:tr>" +
                                      cell_xml(plain_run("1")) + cell_xml(plain_run("2")) + cell_xml(plain_run("3")) +
                                      "</w:tr><w:tr>" + grid_after(1) + cell_xml(plain_run("x")) +
                                      cell_xml(plain_run("y")) + "</w:tr>")},
        BlockCase{"table_without_rows", table_xml, "no bars", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// A real word processor must read what we write: LibreOffice converts the package
// to plain text, which must hold every piece of the note.
TEST(Docx, LibreOfficeReadsThePackage) {
  if (std::system("command -v soffice > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  // The process id keeps simultaneous test runs apart; the removal below clears what an earlier
  // process with the same id left.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("orlumi-docx-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The literal is split after \x01 because a hex escape takes in all hex digits that follow, and
  // the c of control is one.
  const std::string note =
      "# Reisebericht\n\nDer *erste* Tag in **Köln**: `code` & mehr.\n\n- Äpfel\n- [x] erledigt\n\n1. eins\n2. zwei\n\n"
      "| Stadt | Tage |\n|---|---|\n| Zürich | 3 |\n\n```\nint x = 1 < 2;\n```\n\n> Zitat\n\n---\n"
      "தமிழ் 日本語 \x01" "control\n";
  auto package = Document::parse(note).to_docx();
  ASSERT_TRUE(package);
  {
    // The inner scope closes the stream, so that all bytes are written out before soffice opens
    // the file.
    std::ofstream out(folder / "note.docx", std::ios::binary);
    out << *package;
  }
  // The plain text filter writes in the locale's character set (Latin-1
  // where no locale is set); the encoded one is told to write UTF-8.
  const std::string command = "cd '" + folder.string() + "' && timeout 180 soffice --headless --norestore " +
                              "-env:UserInstallation=file://" + folder.string() + "/profile " +
                              "--convert-to 'txt:Text (encoded):UTF8' --outdir '" + folder.string() +
                              "' note.docx > convert.log 2>&1";
  // timeout gives a non-zero status after 180 seconds, so a hanging conversion fails here. A
  // failure returns before the removal at the end and so leaves convert.log for reading.
  ASSERT_EQ(std::system(command.c_str()), 0) << "see " << folder / "convert.log";
  std::ifstream converted(folder / "note.txt", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(converted), std::istreambuf_iterator<char>()};
  for (const char* expected : {"Reisebericht", "Der erste Tag in Köln: code & mehr.", "\u2022 Äpfel", "\u2611 erledigt",
                               "1. eins", "2. zwei", "Stadt", "Zürich", "int x = 1 < 2;", "Zitat", "தமிழ் 日本語 control"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << "missing \"" << expected << "\" in:\n" << text;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace orlumi::core::docx
