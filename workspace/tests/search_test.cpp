/*
 * Checks the search through a folder's notes, from the query to the list of hits. A query is first
 * normalized, then each note's lines are matched against it, and every matching note gives one hit
 * with its first matching line and a count of lines. Random texts compare the matcher with a plain
 * reference version of the same rule. Searches over real folders check which notes are skipped,
 * and that worker threads change neither the order of the hits nor the limit of 200.
 */
#include "orlumi/workspace/search.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <thread>

#include "orlumi/core/unicode.hpp"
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

// Matching as the search is defined: each line (a carriage return before its
// line feed dropped) lower-cased in full, then searched.
static LineMatches defined_matches(std::string_view text, std::string_view lowered_query) {
  LineMatches matches;
  std::uint64_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    ++number;
    const std::size_t feed = text.find('\n', start);
    std::string_view line = text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
    if (feed != std::string_view::npos && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (unicode::to_lower(line).find(lowered_query) != std::string::npos) {
      ++matches.count;
      if (matches.first_line == 0) {
        matches.first_line = number;
        // Keeps the line as written, not its lower-cased form, since the first matching text is
        // shown with its own case.
        matches.first_text = line;
      }
    }
    start = feed == std::string_view::npos ? text.size() : feed + 1;
  }
  return matches;
}

// The ASCII fast path against full lower-casing, on texts mixing cases, the two
// characters that lower-case into ASCII, other letters outside ASCII and both
// kinds of line end, with queries of one to five pieces placed anywhere.
TEST(Search, FoldingOnlyAsciiFindsWhatFullLowerCasingFinds) {
  static const char* const kPieces[] = {"a", "A", "b", "K", "k", "i", "I", "\xC4\xB0", "\xE2\x84\xAA", "\xC3\xA9",
                                        "\xC3\x89", " ", "\t", "\n", "\r\n", "\r", "x", "\xCE\xA3", "0", "-"};
  std::mt19937 random(31);
  const auto piece = [&] { return std::string(kPieces[random() % std::size(kPieces)]); };
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (std::size_t n = random() % 60; n > 0; --n) {
      text += piece();
    }
    std::string query;
    for (std::size_t n = 1 + random() % 5; n > 0; --n) {
      query += piece();
    }
    // Queries that trim to less than two bytes are skipped, as a real search would never match
    // them. A line feed left inside a query is fine: neither side can find it, since no line
    // contains one.
    const auto lowered = normalize_query(query);
    if (!lowered) {
      continue;
    }
    const LineMatches found = match_lines(text, *lowered);
    const LineMatches defined = defined_matches(text, *lowered);
    ASSERT_EQ(found.count, defined.count) << i;
    ASSERT_EQ(found.first_line, defined.first_line) << i;
    ASSERT_EQ(found.first_text, defined.first_text) << i;
  }
}

TEST(Search, PreviewIsTrimmedAndCutTo160Characters) {
  // Trimming comes before the cut, so the three leading spaces do not use up any of the 160
  // characters.
  EXPECT_EQ(preview_of("   " + std::string(500, 'q') + "  "), std::string(160, 'q'));
  EXPECT_EQ(preview_of("\t short \t"), "short");
}

TEST(Search, HitsOfAWorkspace) {
  TempFolder dir;
  dir.write("notes/plan.md", "---\nstatus: x\n---\n# Plan\n\none\ntwo Needle\nthree\n\nneedle, NEEDLE\n");
  dir.write("other.md", "no match here\n");
  // This note and the two after it contain the word but give no hit: one is encrypted, one is not
  // valid UTF-8 and one is a hidden file.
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
  // Two bytes are enough to start the walk, so here the folder that does not exist is reported as
  // an error.
  EXPECT_EQ(search_vault(dir.at("missing"), "xy").error(), "No such file or directory (os error 2)");
}

// Joinable threads for the searches' workers.
class TestThreads {
 public:
  // Destroying a std::thread that is still joinable ends the program, so each one is joined here.
  // A search's workers are therefore finished once its TestThreads goes out of scope.
  ~TestThreads() {
    for (std::thread& thread : m_threads) {
      thread.join();
    }
  }
  Workers workers(std::size_t count) {
    // The launcher captures this object by pointer, so the object must stay in place and outlive
    // the search. The vector has no lock, so jobs must not be launched from several threads at
    // once.
    return {[this](std::function<void()> job) { m_threads.emplace_back(std::move(job)); }, count};
  }

 private:
  std::vector<std::thread> m_threads;
};

// Notes of very different sizes finish out of order on the workers; the hits
// must still come in walk order and stop at the 200th.
TEST(Search, ParallelReadsKeepTheWalkOrderAndTheLimit) {
  TempFolder dir;
  // Two notes in three hold the word, so 400 of the 600 match and the limit of 200 is certain to
  // cut. Every seventh note starts with a line of 200,000 characters, which makes it much slower
  // to read than its neighbours.
  for (int i = 0; i < 600; ++i) {
    const std::string body = i % 7 == 3 ? std::string(200'000, 'y') + "\n" : "";
    const std::string word = i % 3 == 0 ? "" : (i % 2 == 0 ? "Target" : "tArGeT");
    dir.write("f" + std::to_string(i % 5) + "/n" + std::to_string(i) + ".md", body + "# N" + std::to_string(i) +
                                                                               "\nline\n" + word + "\n");
  }
  dir.write("f1/locked.md", "ORLUMI-ENC:v3n:target\n");
  dir.write("f2/broken.md", "target \xFF\n");
  // Without workers the search runs on its own, and its result is the reference for the parallel
  // runs.
  const auto alone = search_vault(dir.path(), "TARGET");
  ASSERT_TRUE(alone) << alone.error();
  ASSERT_EQ(alone->size(), kSearchHitLimit);
  auto walked = walk_notes(dir.path(), kListingLimit);
  ASSERT_TRUE(walked);
  std::vector<std::string> expected;
  for (const NoteFile& note : *walked) {
    // Rebuilds the expected hits from the walk alone: stoul reads the number in "n12.md" up to the
    // dot, and multiples of 3 have no word. Names that do not start with "n" are the encrypted
    // note and the one that is not UTF-8.
    if (note.name.starts_with("n") && std::stoul(note.name.substr(1)) % 3 != 0 && expected.size() < kSearchHitLimit) {
      expected.push_back(note.rel);
    }
  }
  for (const std::size_t count : {1U, 3U, 8U}) {
    // Declared inside the loop, so that the threads of one round are joined before the next worker
    // count is tried.
    TestThreads threads;
    const auto parallel = search_vault(dir.path(), "TARGET", threads.workers(count));
    ASSERT_TRUE(parallel) << parallel.error();
    ASSERT_EQ(parallel->size(), kSearchHitLimit);
    for (std::size_t i = 0; i < kSearchHitLimit; ++i) {
      EXPECT_EQ((*parallel)[i].rel, expected[i]) << i;
      EXPECT_EQ((*parallel)[i].rel, (*alone)[i].rel) << i;
      EXPECT_EQ((*parallel)[i].title, (*alone)[i].title) << i;
      EXPECT_EQ((*parallel)[i].line, (*alone)[i].line) << i;
    }
  }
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
    // All 250 notes match, so the hits must be exactly the first 200 notes of the walk.
    EXPECT_EQ((*hits)[i].rel, (*walked)[i].rel);
  }
}

}  // namespace orlumi::workspace
