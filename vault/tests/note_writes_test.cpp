// The commands that rewrite a note, through the real bridge, on notes whose
// file makes a rewrite awkward: a name so long that the usual temporary
// sibling would not fit beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "orlumi/testing/bridge_client.hpp"
#include "test_support.hpp"

namespace orlumi::vault {
namespace {

using json::Json;
using ::orlumi::testing_support::BridgeAnswer;
using ::orlumi::testing_support::BridgeClient;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

std::string shown(const BridgeAnswer& answer) { return answer.ok ? answer.value.dump() : "error: " + answer.error; }

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A name of `letters` Tamil letters (three bytes each) and `rest`.
std::string tamil_name(int letters, std::string_view rest) {
  std::string name;
  for (int i = 0; i < letters; ++i) {
    name += "\xE0\xAE\xA4";  // U+0BA4 TAMIL LETTER TA
  }
  return name + std::string(rest);
}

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
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{name});
  }
}

}  // namespace
}  // namespace orlumi::vault
