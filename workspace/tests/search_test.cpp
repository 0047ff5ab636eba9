#include "orlumi/workspace/search.hpp"

#include <gtest/gtest.h>

#include <set>

#include "orlumi/testing/temp_folder.hpp"
#include "orlumi/workspace/walk.hpp"

namespace orlumi::workspace {

using testing_support::TempFolder;

TEST(Search, QueriesAreTrimmedLowerCasedAndNeedTwoBytes) {
  EXPECT_EQ(normalize_query("   a "), std::nullopt);
  EXPECT_EQ(normalize_query(""), std::nullopt);
  EXPECT_EQ(normalize_query(" Ab "), "ab");
  EXPECT_EQ(normalize_query("\xC3\x89"), "\xC3\xA9");  // one accented letter is two bytes
  EXPECT_EQ(normalize_query("\xE2\x84\xAA"), std::nullopt);  // the length counts after lower-casing: "k"
}

struct MatchCase {
  const char* name;
  std::string text;
  std::string query;
  std::uint64_t line;
  std::string first_text;
  std::uint64_t count;
};

TEST(Search, LinesMatchCaseInsensitively) {
  const MatchCase cases[] = {
      {"first line and count", "a\nb\nsay Alpha\nc\nd\ne\nalpha and ALPHA\n", "alpha", 3, "say Alpha", 2},
      {"preview keeps the case of the line", "x\n  The QUICK fox  \r\n", "quick", 2, "  The QUICK fox  ", 1},
      {"no match", "nothing here\n", "zz", 0, "", 0},
      {"a query spanning two lines finds nothing", "end of one\nstart of two\n", "one start", 0, "", 0},
      {"front matter is text like any other", "---\ntags: [secret]\n---\nbody\n", "secret", 2, "tags: [secret]", 1},
      {"non-ASCII lines are lower-cased fully", "plain\n\xC3\x89T\xC3\x89 chaud\n", "\xC3\xA9t\xC3\xA9", 2,
       "\xC3\x89T\xC3\x89 chaud", 1},
      {"a sign that lower-cases into ASCII", "abc\n40 \xE2\x84\xAA\n", "0 k", 2, "40 \xE2\x84\xAA", 1},
      {"a capital that lower-cases to an ASCII letter and a mark", "\xC3\xA9\nX\xC4\xB0\n", "xi", 2, "X\xC4\xB0", 1},
      {"last line without a line feed", "a\nlast WORD", "word", 2, "last WORD", 1},
      {"CR LF lines in a non-ASCII text", "\xC3\xA9\r\nfind me\r\n", "find", 2, "find me", 1},
  };
  for (const MatchCase& c : cases) {
    const LineMatches matches = match_lines(c.text, c.query);
    EXPECT_EQ(matches.first_line, c.line) << c.name;
    EXPECT_EQ(matches.first_text, c.first_text) << c.name;
    EXPECT_EQ(matches.count, c.count) << c.name;
  }
}

TEST(Search, PreviewIsTrimmedAndCutTo160Characters) {
  EXPECT_EQ(preview_of("   " + std::string(500, 'q') + "  "), std::string(160, 'q'));
  EXPECT_EQ(preview_of("\t short \t"), "short");
}

TEST(Search, HitsOfAWorkspace) {
  TempFolder dir;
  dir.write("notes/plan.md", "---\nstatus: x\n---\n# Plan\n\none\ntwo Needle\nthree\n\nneedle, NEEDLE\n");
  dir.write("other.md", "no match here\n");
  dir.write("locked.md", "ORLUMI-ENC:v3n:needle needle\n");
  dir.write("binary.md", "needle \xFF\n");
  dir.write("skipped/.hidden.md", "needle\n");

  auto hits = search_vault(dir.path(), "  NEEDLE ");
  ASSERT_TRUE(hits) << hits.error();
  ASSERT_EQ(hits->size(), 1U);
  const SearchHit& hit = (*hits)[0];
  EXPECT_EQ(hit.path, dir.path() + "/notes/plan.md");
  EXPECT_EQ(hit.rel, "notes/plan.md");
  EXPECT_EQ(hit.title, "Plan");
  EXPECT_EQ(hit.line, 7U);
  EXPECT_EQ(hit.preview, "two Needle");
  EXPECT_EQ(hit.count, 2U);

  EXPECT_TRUE(search_vault(dir.path(), " n ")->empty());
  EXPECT_TRUE(search_vault(dir.at("missing"), "x")->empty());  // nothing is read for a short query
  EXPECT_EQ(search_vault(dir.at("missing"), "xy").error(), "No such file or directory (os error 2)");
}

TEST(Search, AtMost200HitsInWalkOrder) {
  TempFolder dir;
  for (int i = 0; i < 250; ++i) {
    dir.write("n" + std::to_string(i) + ".md", "# N\ncommon word\n");
  }
  auto hits = search_vault(dir.path(), "common");
  auto walked = walk_notes(dir.path(), kListingLimit);
  ASSERT_TRUE(hits && walked);
  ASSERT_EQ(hits->size(), kSearchHitLimit);
  for (std::size_t i = 0; i < hits->size(); ++i) {
    EXPECT_EQ((*hits)[i].rel, (*walked)[i].rel);
  }
}

}  // namespace orlumi::workspace
