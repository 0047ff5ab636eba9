/*
 * Checks how the path of a note to open is held until it is taken once, whether it came from the
 * launch arguments or from a later open request, and how file URLs become paths. Two tables drive
 * the parameterised tests, and the other tests run a sequence of calls on one PendingOpen, where
 * each step depends on what the previous one left stored.
 */
#include "orlumi/commands/pending.hpp"

#include <gtest/gtest.h>

namespace orlumi::commands {

struct LaunchCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  std::vector<std::string> arguments;  // the program's own path first
  // nullopt expects that no argument was stored.
  std::optional<std::string> pending;
};

class LaunchTest : public testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchTest, FirstNoteArgumentBecomesPending) {
  PendingOpen pending;
  setup_hook(pending, GetParam().arguments);
  EXPECT_EQ(take_pending_open(pending), GetParam().pending);
}

// The first row skips a.txt, takes Notes.MD before b.md and keeps its capitals: case is ignored
// for matching only.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchTest,
    testing::Values(LaunchCase{"first_match_spelled_as_typed", {"orlumi", "a.txt", "Notes.MD", "b.md"}, "Notes.MD"},
                    LaunchCase{"markdown_after_lower_casing", {"orlumi", "README.Markdown"}, "README.Markdown"},
                    LaunchCase{"bare_extension", {"orlumi", ".md"}, ".md"},
                    LaunchCase{"bare_markdown_extension", {"orlumi", ".markdown"}, ".markdown"},
                    LaunchCase{"no_dot", {"orlumi", "md"}, std::nullopt},
                    LaunchCase{"longer_extension", {"orlumi", "x.mdx"}, std::nullopt},
                    LaunchCase{"own_path_never_counts", {"/tmp/tool.md"}, std::nullopt},
                    LaunchCase{"relative_stays_relative", {"orlumi", "../notes/a.md"}, "../notes/a.md"},
                    LaunchCase{"full_unicode_lower_casing", {"orlumi", "Ü.MD"}, "Ü.MD"},
                    LaunchCase{"no_arguments", {"orlumi"}, std::nullopt},
                    LaunchCase{"invalid_utf8_is_kept_as_typed", {"orlumi", "\xFF.md"}, "\xFF.md"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Pending, TakenOnceThenNull) {
  PendingOpen pending;
  setup_hook(pending, {"orlumi", "a.md"});
  EXPECT_EQ(take_pending_open(pending), "a.md");
  EXPECT_EQ(take_pending_open(pending), std::nullopt);
}

TEST(Pending, PoisonedLockDropsAndAnswersNull) {
  PendingOpen pending;
  // Poisoned before the first store, so the launch path and the later request both meet the
  // poisoned lock.
  pending.path.poison();
  setup_hook(pending, {"orlumi", "a.md"});
  EXPECT_EQ(take_pending_open(pending), std::nullopt);
  std::vector<std::string> announced;
  handle_open_request(pending, {"file:///b.md"}, [&](const std::string& p) { announced.push_back(p); });
  EXPECT_EQ(announced, std::vector<std::string>{"/b.md"});  // still announced, nothing stored
  EXPECT_EQ(take_pending_open(pending), std::nullopt);
}

// Of the five URLs, the one on example.com and the https one are passed over. The .txt file
// counts, as the extension filter for launch arguments does not apply here, and being last it is
// the one left pending.
TEST(Pending, OpenRequestReplacesAndAnnouncesEachLocalFile) {
  PendingOpen pending;
  setup_hook(pending, {"orlumi", "launch.md"});
  std::vector<std::string> announced;
  handle_open_request(pending,
                      {"file:///notes/A.md", "file://example.com/x.md", "https://localhost/y.md",
                       "file://localhost/notes/My%20Note.md", "file:///data/x.txt"},
                      [&](const std::string& p) { announced.push_back(p); });
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(announced, (std::vector<std::string>{"/notes/A.md", "/notes/My Note.md", "/data/x.txt"}));
  EXPECT_EQ(take_pending_open(pending), "/data/x.txt");
}

struct UrlCase {
  const char* url;
  std::optional<std::string> path;
};

class FileUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(FileUrlTest, Converts) { EXPECT_EQ(file_url_to_path(GetParam().url), GetParam().path); }

// Scheme and host match in any case, and the query and fragment are cut off. %FF decodes to a byte
// that is not UTF-8 and reads as U+FFFD, while a percent sign without two hex digits stays as
// written.
INSTANTIATE_TEST_SUITE_P(Urls, FileUrlTest,
                         testing::Values(UrlCase{"file:///a/b.md", "/a/b.md"}, UrlCase{"FILE:///a.md", "/a.md"},
                                         UrlCase{"file://LOCALHOST/a.md", "/a.md"},
                                         UrlCase{"file:///a.md?x=1#frag", "/a.md"},
                                         UrlCase{"file:///%C3%BC.md", "/\u00FC.md"},
                                         UrlCase{"file:///%FF.md", "/\uFFFD.md"},
                                         UrlCase{"file:///100%.md", "/100%.md"}, UrlCase{"file://host/a.md", std::nullopt},
                                         UrlCase{"file:a.md", std::nullopt}, UrlCase{"file://", std::nullopt},
                                         UrlCase{"/plain/path.md", std::nullopt}));

}  // namespace orlumi::commands
