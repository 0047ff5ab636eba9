// The commands that rewrite a note, through the real bridge, on notes whose
// file makes a rewrite awkward: a name so long that the usual temporary
// sibling would not fit beside it, and a file its user may not write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>

#include "orlumi/testing/bridge_client.hpp"
#include "orlumi/testing/unprivileged.hpp"
#include "test_support.hpp"

namespace orlumi::vault {
namespace {

using json::Json;
using ::orlumi::testing_support::BridgeAnswer;
using ::orlumi::testing_support::BridgeClient;
using ::orlumi::testing_support::shown;
using ::orlumi::testing_support::tamil_name;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// The longest names a folder takes (255 bytes) leave no room for the usual
// sibling: the note is still saved, tagged and protected, and nothing stays
// beside it.
TEST(NoteWrites, ANoteWithALongNameIsSavedTaggedAndProtected) {
  for (const std::string& name : {tamil_name(82, "-.md"), tamil_name(84, ".md")}) {
    SCOPED_TRACE(std::to_string(name.size()) + " bytes");
    ASSERT_TRUE(name.size() == 250 || name.size() == 255);
    TempDir dir;
    BridgeClient bridge;
    const std::string note = dir.at(name);
    write_file(note, "# Long\n");

    EXPECT_EQ(shown(bridge.call("save_document", {{"path", note},
                                                   {"original", "# Long\n"},
                                                   {"edits", Json::array({{{"start", 7}, {"end", 7},
                                                                          {"replacement", "more\n"}}})}})),
              "null");
    EXPECT_EQ(read_file(note), "# Long\nmore\n");
    EXPECT_EQ(shown(bridge.call("set_note_meta",
                                {{"path", note}, {"tags", {"x"}}, {"status", "draft"}, {"pinned", true}})),
              R"({"tags":["x"],"status":"draft","pinned":true})");
    EXPECT_EQ(read_file(note), "---\ntags: [x]\nstatus: draft\npinned: true\n---\n\n# Long\nmore\n");
    EXPECT_EQ(shown(bridge.call("write_file", {{"path", note}, {"contents", "# Written\n"}})), "null");
    EXPECT_EQ(read_file(note), "# Written\n");

    EXPECT_EQ(shown(bridge.call("note_protect", {{"path", note}, {"password", "pw"}})), "null");
    EXPECT_EQ(shown(bridge.call("note_is_protected", {{"path", note}})), "true");
    EXPECT_EQ(shown(bridge.call("note_save", {{"path", note}, {"content", "# Sealed\n"}})), "null");
    EXPECT_EQ(shown(bridge.call("note_remove_protection", {{"path", note}, {"password", "pw"}})), "null");
    EXPECT_EQ(read_file(note), "# Sealed\n");
    EXPECT_EQ(dir.names(), std::set<std::string>{name});
  }
}

// One command that rewrites a note, with its arguments for a path.
struct Rewrite {
  const char* command;
  std::function<Json(const std::string&)> args;
  /// Whether the command creates a note that does not exist yet.
  bool creates = false;
};

const Rewrite kRewrites[] = {
    {"save_document",
     [](const std::string& path) {
       return Json{{"path", path}, {"original", "# Changed\n"}, {"edits", Json::array()}};
     },
     true},
    {"write_file", [](const std::string& path) { return Json{{"path", path}, {"contents", "# Changed\n"}}; },
     true},
    {"note_protect", [](const std::string& path) { return Json{{"path", path}, {"password", "pw"}}; }},
    {"set_note_meta",
     [](const std::string& path) {
       return Json{{"path", path}, {"tags", {"t"}}, {"status", nullptr}, {"pinned", true}};
     }},
};

mode_t mode_of(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The rename that replaces a note needs only the folder's permission; a note
// its user may not write (mode 0444) is refused all the same, with the
// system's own text, and nothing is written: not the note, not a sibling.
// Root may write anything, so the bridge runs as an unprivileged user.
TEST(NoteWrites, ANoteItsUserMayNotWriteIsRefusedWithNothingWritten) {
  std::string why_not;
  const auto user = ::orlumi::testing_support::unprivileged_user(why_not);
  if (!user) {
    GTEST_SKIP() << why_not;
  }
  ASSERT_EQ(::orlumi::testing_support::bridge_start_failure(*user), "");
  for (const Rewrite& rewrite : kRewrites) {
    SCOPED_TRACE(rewrite.command);
    TempDir dir;
    const std::string locked = dir.at("locked.md");
    write_file(locked, "# Locked\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    std::filesystem::create_symlink("locked.md", dir.at("link.md"));
    write_file(dir.at("open.md"), "# Open\n");
    ASSERT_TRUE(::orlumi::testing_support::hand_over(dir.path(), *user));
    const auto before = dir.names();
    BridgeClient bridge({}, {}, *user);

    // Through a link, the file it leads to is the one checked.
    for (const char* name : {"locked.md", "link.md"}) {
      EXPECT_EQ(shown(bridge.call(rewrite.command, rewrite.args(dir.at(name)))),
                "error: Permission denied (os error 13)")
          << name;
    }
    EXPECT_EQ(read_file(locked), "# Locked\n");
    EXPECT_EQ(mode_of(locked), 0444U);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.at("link.md")));
    EXPECT_EQ(dir.names(), before);

    // The same user rewrites a note it may write, in the same folder, and
    // creates one that does not exist yet.
    EXPECT_TRUE(bridge.call(rewrite.command, rewrite.args(dir.at("open.md"))).ok);
    EXPECT_NE(read_file(dir.at("open.md")), "# Open\n");
    if (rewrite.creates) {
      EXPECT_EQ(shown(bridge.call(rewrite.command, rewrite.args(dir.at("new.md")))), "null");
      EXPECT_EQ(read_file(dir.at("new.md")), "# Changed\n");
    }
  }
}

}  // namespace
}  // namespace orlumi::vault
