/*
 * Checks how the front matter of a note is read and rewritten. parse_meta turns a text into tags,
 * status and pin and tolerates a block that is never closed, while split_front_matter takes only
 * one that is opened and closed exactly. Writing is checked by reading the result back and, like
 * reading, against rows of a JSON fixture. Those rows are loaded while the parameterised suites
 * are registered, so a fixture that cannot be parsed throws before any test runs.
 */
#include "orlumi/core/meta.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace orlumi::core::meta {

struct ReadCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  std::string text;
  NoteMeta expected;
};

class ParseMetaTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ParseMetaTest, ReadsTagsStatusAndPin) { EXPECT_EQ(parse_meta(GetParam().text), GetParam().expected); }

// Expected values stand in the order tags, status, pinned. Later lines act differently by kind: an
// inline list replaces the tags read so far, so "- y" then [x] gives x alone, while block items
// append, so [x] then "- y" gives x and y. The last pin line wins, even when it turns the pin off,
// but an empty status leaves an earlier one standing. Commas split before quotes are removed,
// which is why ['a, b'] yields 'a and b' with one stray quote each.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseMetaTest,
    testing::Values(
        ReadCase{"inline_list_status_pin",
                 "---\ntags: [a, 'b c',  d ]\nstatus: draft\npinned: yes\n---\n# T\n",
                 {{"a", "b c", "d"}, "draft", true}},
        ReadCase{"double_quotes_unquoted", "---\ntags: [\"x y\", z]\n---\n", {{"x y", "z"}, std::nullopt, false}},
        ReadCase{"block_list", "---\ntags:\n  - a\n  - 'b'\n-\ntitle: x\n---\n", {{"a", "b"}, std::nullopt, false}},
        ReadCase{"block_list_appends", "---\ntags: [x]\nkeywords:\n- y\n---\n", {{"x", "y"}, std::nullopt, false}},
        ReadCase{"inline_list_replaces", "---\ntags:\n- y\nkeywords: [x]\n---\n", {{"x"}, std::nullopt, false}},
        ReadCase{"keys_in_any_case", "---\n TAGS : [a]\nStatus: Done\nFAVOURITE: on\n---\n", {{"a"}, "Done", true}},
        ReadCase{"last_pin_line_decides", "---\nPinned: TRUE\nfavorite: no\n---\n", {{}, std::nullopt, false}},
        ReadCase{"quoted_pin_value", "---\npin: 'On'\n---\n", {{}, std::nullopt, true}},
        ReadCase{"quoted_pin_value_is_not_trimmed", "---\npin: ' yes'\n---\n", {{}, std::nullopt, false}},
        ReadCase{"pin_values", "---\npin: 1\n---\n", {{}, std::nullopt, true}},
        ReadCase{"empty_status_is_absent", "---\nstatus: ''\n---\n", {{}, std::nullopt, false}},
        ReadCase{"empty_status_keeps_earlier", "---\nstatus: a\nstatus:\n---\n", {{}, "a", false}},
        ReadCase{"quoted_status", "---\nstatus: 'in review'\n---\n", {{}, "in review", false}},
        ReadCase{"unclosed_bracket", "---\ntags: [a\n---\n", {{"[a"}, std::nullopt, false}},
        ReadCase{"comments_and_lines_without_colon", "---\n# tags: [no]\njust text\ntags: [yes]\n---\n",
                 {{"yes"}, std::nullopt, false}},
        ReadCase{"closed_by_dots", "---\ntags: [a]\n...\nbody", {{"a"}, std::nullopt, false}},
        ReadCase{"never_closed", "---\ntags: [a]\n\nbody text\n", {{"a"}, std::nullopt, false}},
        ReadCase{"indented_opening_line", " ---\ntags: [a]\n---\n", {{"a"}, std::nullopt, false}},
        ReadCase{"longer_opening_line", "----\ntags: [a]\n---\n", {{"a"}, std::nullopt, false}},
        ReadCase{"blank_line_first", "\n---\ntags: [a]\n---\n", {{}, std::nullopt, false}},
        ReadCase{"no_front_matter", "tags: [a]", {{}, std::nullopt, false}},
        ReadCase{"dashes_without_line_feed", "---", {{}, std::nullopt, false}},
        ReadCase{"crlf", "---\r\ntags:\r\n  - a\r\nstatus: b\r\n---\r\n", {{"a"}, "b", false}},
        ReadCase{"comma_splits_even_in_quotes", "---\ntags: ['a, b']\n---\n", {{"'a", "b'"}, std::nullopt, false}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Meta, SplitFrontMatter) {
  auto front = split_front_matter("---\na: 1\nb\r\n...\nbody");
  ASSERT_TRUE(front);
  // Lines are cut at the line feed alone, so a carriage return stays on its line.
  EXPECT_EQ(front->lines, (std::vector<std::string>{"a: 1", "b\r"}));
  // The opening line takes 4 bytes, "a: 1" 5, "b\r" 3 and the dots 4, line feeds included, so the
  // body starts at 16.
  EXPECT_EQ(front->body, 16u);
  // Refused here are dashes without a line feed, a block without a closing line and an indented
  // opening line; parse_meta still reads tags from blocks of the last two kinds.
  EXPECT_FALSE(split_front_matter("---"));
  EXPECT_FALSE(split_front_matter("---\na: 1\n"));
  EXPECT_FALSE(split_front_matter(" ---\n---\n"));
  auto at_end = split_front_matter("---\n---");
  ASSERT_TRUE(at_end);
  EXPECT_EQ(at_end->body, 7u);
}

// Brackets are dropped only as a pair, so "[a" keeps its bracket, and a list without them is split
// just the same. Items that are empty, even only after unquoting like "", are left out.
TEST(Meta, InlineList) {
  EXPECT_EQ(parse_inline_list(" [a, , 'b' ,\"\"] "), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(parse_inline_list("a, b"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(parse_inline_list("[a"), (std::vector<std::string>{"[a"}));
  EXPECT_EQ(parse_inline_list("[]"), (std::vector<std::string>{}));
}

TEST(Meta, WrittenValuesReadBackUnchanged) {
  // Each value could be changed by careless quoting: the reader strips one pair of quotes, so
  // 'single' must come back with its own. No tag holds a comma, since an inline list is split
  // there even inside quotes.
  const std::vector<std::string> tags = {"plain", "'single'", "\"double\"", "[x]", "it's", "a\"b", "C#", "日本語",
                                         "x:y", "#hash", "- dash"};
  const Expected<std::string> out = upsert_front_matter("body\n", tags, "'quoted'", Pinned::yes);
  ASSERT_TRUE(out) << out.error();
  const NoteMeta read = parse_meta(*out);
  EXPECT_EQ(read.tags, tags);
  EXPECT_EQ(read.status, "'quoted'");
  EXPECT_TRUE(read.pinned);
}

TEST(Meta, ClearingAnUnclosedBlockIsRefusedNotIgnored) {
  // Writing nothing leaves the unclosed block, which the reader still reads: saying
  // "done" would leave the old tags in place.
  const Expected<std::string> out = upsert_front_matter("---\ntags: [a]\n\nbody\n", {}, std::nullopt, Pinned::no);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(), "the front matter of this note is not closed by a \"---\" line, so its metadata cannot be changed");
  // "body" has no colon and so carries no metadata: clearing loses nothing, and the text comes
  // back unchanged instead of an error.
  const Expected<std::string> plain = upsert_front_matter("---\nbody\n", {}, std::nullopt, Pinned::no);
  ASSERT_TRUE(plain) << "an unclosed block without metadata stays as it is";
  EXPECT_EQ(*plain, "---\nbody\n");
}

// The cases the page's port of the reader and writer runs too, so that the two
// agree byte for byte.
struct SharedCase {
  std::string name;
  nlohmann::json row;
};

// GoogleTest finds this by argument lookup and prints the name in place of the whole row.
void PrintTo(const SharedCase& shared, std::ostream* os) { *os << shared.name; }

std::vector<SharedCase> shared_cases(const char* section) {
  std::ifstream file(std::string(ORLUMI_SOURCE_DIR) + "/core/tests/fixtures/front_matter.json");
  const nlohmann::json fixture = nlohmann::json::parse(file);
  std::vector<SharedCase> cases;
  for (const nlohmann::json& row : fixture.at(section)) {
    cases.push_back({row.at("name").get<std::string>(), row});
  }
  return cases;
}

// A JSON null means no status. The keys tags, status and pinned are required, as at() throws when
// one is absent.
NoteMeta meta_of(const nlohmann::json& row) {
  const nlohmann::json& status = row.at("status");
  return {row.at("tags").get<std::vector<std::string>>(),
          status.is_null() ? std::nullopt : std::optional<std::string>(status.get<std::string>()),
          row.at("pinned").get<bool>()};
}

class SharedReadTest : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedReadTest, ReadsAsThePageDoes) {
  EXPECT_EQ(parse_meta(GetParam().row.at("text").get<std::string>()), meta_of(GetParam().row));
}

INSTANTIATE_TEST_SUITE_P(Fixture, SharedReadTest, testing::ValuesIn(shared_cases("read")),
                         [](const auto& row) { return row.param.name; });

class SharedUpsertTest : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedUpsertTest, RewritesAsThePageDoes) {
  const nlohmann::json& row = GetParam().row;
  // In the "upsert" rows these three values are what gets written; in the "read" rows they are the
  // expected result.
  const NoteMeta meta = meta_of(row);
  const Expected<std::string> out = upsert_front_matter(row.at("text").get<std::string>(), meta.tags, meta.status,
                                                        meta.pinned ? Pinned::yes : Pinned::no);
  // The presence of the "error" key selects the outcome: such a row must be refused with exactly
  // that message and needs no "expected" text.
  if (row.contains("error")) {
    ASSERT_FALSE(out) << *out;
    EXPECT_EQ(out.error(), row.at("error").get<std::string>());
  } else {
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(*out, row.at("expected").get<std::string>());
  }
}

INSTANTIATE_TEST_SUITE_P(Fixture, SharedUpsertTest, testing::ValuesIn(shared_cases("upsert")),
                         [](const auto& row) { return row.param.name; });

}  // namespace orlumi::core::meta
