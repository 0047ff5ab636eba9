/*
 * Checks the rules that read a single note's text without touching the file system: its title and
 * excerpt, its task counts and the marker of an encrypted note. Most rules are tables of short
 * texts with their expected results. Task counting is also run on random texts, where the count of
 * a whole text must equal the sum over its lines.
 */
#include "orlumi/workspace/notes.hpp"

#include <gtest/gtest.h>

#include <random>

namespace orlumi::workspace {

// One text with the summary expected for it. Every case is summarized under the fallback name
// "note", so a title of "note" means that no usable heading was found.
struct SummaryCase {
  const char* name;
  std::string text;
  std::string title;
  std::string excerpt;
};

TEST(NoteSummary, TitleAndExcerptRule) {
  // Markers are removed before the cut: without "*" and "_" the line starts with 150 a's and 20
  // b's, so its first 160 characters are the a's and 10 b's. Counting the markers would leave
  // fewer b's.
  const std::string long_line = "*" + std::string(150, 'a') + "_" + std::string(20, 'b') + " " + std::string(130, 'c');
  const SummaryCase cases[] = {
      {"front matter then heading and paragraph", "---\ntags: [a]\n---\n# Heading\n\nFirst **para**.\n", "Heading",
       "First para."},
      {"markers only paragraph falls back to the name", "Some **bold**, _it_ and `code` here\n", "note",
       "Some bold, it and code here"},
      {"leading quote, hyphen and asterisk are stripped", "> - * words here\n", "note", "words here"},
      {"a line of asterisks is no excerpt", "***\nNext line\n", "note", "Next line"},
      {"excerpt cut to 160 characters, then trimmed",
       long_line, "note", std::string(150, 'a') + std::string(10, 'b')},
      {"empty heading gives no title, a later one does", "#   \nbody\n# Real\n", "Real", "body"},
      {"an unclosed front matter hides everything", "---\ntitle: x\n# T\ntext\n", "note", ""},
      {"front matter may close with dots", "---\na: b\n...\n# T\n", "T", ""},
      {"a later --- opens nothing", "# T\n---\ntext\n", "T", "text"},
      {"deeper headings and hashtags are never excerpts", "## Sub\n#tag\n### x\nplain\n", "note", "plain"},
      {"a second level-1 heading is not an excerpt", "# A\n# B\nc\n", "A", "c"},
      {"CR LF lines and surrounding blanks", "\r\n  # Title  \r\n\t para \r\n", "Title", "para"},
      {"a heading needs a space after the mark", "#NoSpace\n", "note", ""},
      {"non-ASCII excerpt counts characters", "# T\n" + std::string(200, 'x').replace(0, 2, "\xC3\xA9"), "T",
       "\xC3\xA9" + std::string(159, 'x')},
      {"an empty text", "", "note", ""},
  };
  for (const SummaryCase& c : cases) {
    const NoteSummary summary = summarize(c.text, "note");
    EXPECT_EQ(summary.title, c.title) << c.name;
    EXPECT_EQ(summary.excerpt, c.excerpt) << c.name;
  }
}

TEST(NoteSummary, FirstCharsCountsScalarValues) {
  // The limit counts characters, not bytes: two characters here take three bytes, and a cut never
  // splits a character. A text shorter than the limit comes back whole.
  EXPECT_EQ(first_chars("h\xC3\xA9llo", 2), "h\xC3\xA9");
  EXPECT_EQ(first_chars("ab", 5), "ab");
  EXPECT_EQ(first_chars("\xF0\x9F\x94\x92x", 1), "\xF0\x9F\x94\x92");
}

TEST(NoteTasks, CountsBoxedListItemsOnEveryLine) {
  // Each of the three bullets counts, indented or not, and the box may end the line. Both "x" and
  // "X" mean done, so only the first of the four is open.
  const std::string counted =
      "- [ ] open task\n"
      "* [x] done lower\n"
      "+ [X]\n"
      "    - [x] indented\n";
  const TaskCounts counts = count_tasks(counted);
  EXPECT_EQ(counts.total, 4U);
  EXPECT_EQ(counts.done, 3U);

  struct Case {
    const char* line;
    std::uint64_t total;
  };
  // The bullet must be followed by a space, not a tab, and the box by white space or the end of
  // the line. Indentation may be any white space, even the three-byte ideographic space. Code
  // fences and front matter do not stop the counting.
  for (const Case& c : {Case{"- [x]letter", 0}, Case{"-[x] no space", 0}, Case{"1. [x] numbered", 0},
                        Case{"- [-] hyphen", 0}, Case{"-\t[x] tab after bullet", 0}, Case{"- [x]\ttab after", 1},
                        Case{"-    [ ] spaces before box", 1}, Case{"\xE3\x80\x80- [ ] ideographic indent", 1},
                        Case{"- [x]\r", 1}, Case{"```\n- [ ] inside code\n```", 1}, Case{"---\n- [x] front\n---", 1},
                        Case{"- [ ", 0}}) {
    EXPECT_EQ(count_tasks(c.line).total, c.total) << c.line;
  }
}

// Only lines holding a box are judged: a whole text must count what its lines
// count one by one, whatever else the lines hold and however they end.
TEST(NoteTasks, AWholeTextCountsWhatItsLinesCount) {
  static const char* const kPieces[] = {"- ", "* ", "+ ", "[ ]", "[x]", "[X]", "[", "]", " ", "\t", "x", "\n", "\r\n",
                                        "\r", "- [ ] ", "[link](/p) ", "\xE3\x80\x80", "1. "};
  // The fixed seed gives the same texts on every run, so the index printed on failure leads back
  // to the failing text.
  std::mt19937 random(11);
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    for (std::size_t n = random() % 40; n > 0; --n) {
      text += kPieces[random() % std::size(kPieces)];
    }
    TaskCounts by_line;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t feed = text.find('\n', start);
      std::string line = text.substr(start, feed == std::string::npos ? std::string::npos : feed - start);
      // A carriage return belongs to the line end only when a line feed follows; on a last line
      // without one it stays in the text.
      if (feed != std::string::npos && line.ends_with('\r')) {
        line.pop_back();
      }
      const TaskCounts counts = count_tasks(line);
      by_line.total += counts.total;
      by_line.done += counts.done;
      start = feed == std::string::npos ? text.size() : feed + 1;
    }
    const TaskCounts whole = count_tasks(text);
    ASSERT_EQ(whole.total, by_line.total) << i;
    ASSERT_EQ(whole.done, by_line.done) << i;
  }
}

TEST(NoteMarkers, EncryptedTextBeginsWithTheMarker) {
  EXPECT_TRUE(is_encrypted_text("ORLUMI-ENC:v3n:abc"));
  EXPECT_TRUE(is_encrypted_text("ORLUMI-ENC:"));
  // The colon is part of the marker, and the marker must be the very first bytes: a leading space
  // makes the text an ordinary note.
  EXPECT_FALSE(is_encrypted_text("ORLUMI-ENC"));
  EXPECT_FALSE(is_encrypted_text(" ORLUMI-ENC:v1:"));
}

}  // namespace orlumi::workspace
