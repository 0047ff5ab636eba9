/*
 * Checks the settings kept in a workspace's .orlumi folder: config.json, keymap.json and
 * custom.css. Loading never reports an error: a file that is absent or cannot be decoded gives the
 * defaults, an empty keymap or an empty style sheet. The decoder beneath the config loader does
 * return an error text, and its wording is checked separately. Saving is checked for its exact
 * text, for its errors, and for leaving a whole file when the process is killed.
 */
#include "orlumi/workspace/settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "orlumi/testing/kill_loop.hpp"
#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::workspace {

using json::Json;
using testing_support::fork_child;
using testing_support::kill_at_random_moments;
using testing_support::TempFolder;

TEST(Settings, AWorkspaceWithoutSettingsGetsDefaultsAndNothingIsCreated) {
  TempFolder dir;
  const WorkspaceConfig config = load_workspace_config(dir.path());
  EXPECT_EQ(config, WorkspaceConfig{});
  EXPECT_TRUE(config.tag_colors.empty());
  EXPECT_EQ(config.editor.font_size, 16U);
  EXPECT_EQ(config.editor.tab_size, 2U);
  EXPECT_TRUE(config.editor.line_wrap);
  EXPECT_FALSE(config.editor.line_numbers);
  EXPECT_TRUE(load_keymap(dir.path()).empty());
  EXPECT_EQ(load_custom_css(dir.path()), "");
  // Loading must not create the folder as a side effect; only a save does.
  EXPECT_FALSE(dir.exists(".orlumi"));
}

TEST(Settings, ConfigFilesThatAreRead) {
  struct Case {
    const char* name;
    const char* file;
    WorkspaceConfig expected;
  };
  WorkspaceConfig font18;
  font18.editor.font_size = 18;
  // The two array cases reach this value by position: an array fills the fields in order, so
  // [true] sets lineNumbers, the first editor field, and [{}, [true]] gives tagColors and then
  // editor.
  WorkspaceConfig numbered;
  numbered.editor.line_numbers = true;
  WorkspaceConfig coloured;
  coloured.tag_colors = {{"work", "#ff0000"}, {"\xC3\xA9t\xC3\xA9", "#00ff00"}};
  coloured.editor.modal_editing = "vim";
  coloured.editor.theme = "any text";
  // Zero is kept as it is: the loader checks types and the range of u32, not whether a value makes
  // sense for an editor.
  coloured.editor.tab_size = 0;
  WorkspaceConfig last_colour;
  // Repeated keys are treated in two ways. In a map such as tagColors the last value wins, while a
  // repeated known field of a struct discards the file, as the next test shows.
  last_colour.tag_colors = {{"work", "#00ff00"}};
  for (const Case& c : {
           Case{"editor only", R"({"editor":{"fontSize":18}})", font18},
           Case{"unknown keys ignored", R"({"zoom":[1,2],"editor":{"fontSize":18,"wrap":null}})", font18},
           Case{"editor as an array", R"({"editor":[true]})", numbered},
           Case{"whole config as an array", R"([{}, [true]])", numbered},
           Case{"repeated unknown keys ignored", R"({"zoom":1,"zoom":2,"editor":{"x":1,"x":2,"fontSize":18}})", font18},
           Case{"every value stored as given",
                "{\"tagColors\":{\"work\":\"#ff0000\",\"\xC3\xA9t\xC3\xA9\":\"#00ff00\"},"
                "\"editor\":{\"modalEditing\":\"vim\",\"theme\":\"any text\",\"tabSize\":0}}\n\t",
                coloured},
           Case{"a repeated tag keeps its last colour", R"({"tagColors":{"work":"#ff0000","work":"#00ff00"}})",
                last_colour},
       }) {
    TempFolder dir;
    dir.write(".orlumi/config.json", c.file);
    EXPECT_EQ(load_workspace_config(dir.path()), c.expected) << c.name;
  }
}

TEST(Settings, OneBadValueDiscardsTheWholeFile) {
  // Many of these files hold a valid colour beside the bad value, so getting plain defaults proves
  // that nothing of the good part is kept. Numbers must be written as integers: 18.0 and 1e2 are
  // refused although their values are whole, and 4294967296 is one more than a u32 can hold.
  for (const char* file : {
           R"({"tagColors":{"a":"#fff"},"editor":{"fontSize":18.0}})",
           R"({"tagColors":{"a":"#fff"},"editor":{"fontSize":"18"}})",
           R"({"tagColors":{"a":"#fff"},"editor":{"fontSize":-1}})",
           R"({"tagColors":{"a":"#fff"},"editor":{"fontSize":4294967296}})",
           R"({"tagColors":{"a":"#fff"},"editor":{"fontSize":1e2}})",
           R"({"tagColors":{"a":"#fff"},"editor":{"lineWrap":null}})",
           R"({"tagColors":{"a":"#fff"},"editor":{},"editor":{}})",
           R"({"tagColors":{"a":"#fff"},"editor":{"fontSize":18,"fontSize":18}})",
           R"([{"a":"#fff"},{"tabSize":4,"tabSize":4}])",
           R"({"tagColors":{"a":"#fff"},"editor":[1,2,3,4,5,6,7,8,9,10]})",
           R"({"tagColors":{"a":1}})",
           R"({"tagColors":{"a":"#fff"}} trailing)",
           R"(["x", {}, 3])",
           "{\"tagColors\":{\"a\":\"\xFF\"}}",
           "not json",
       }) {
    TempFolder dir;
    dir.write(".orlumi/config.json", file);
    EXPECT_EQ(load_workspace_config(dir.path()), WorkspaceConfig{}) << file;
  }
}

TEST(Settings, DecodingErrorsNameWhatWasFound) {
  struct Case {
    const char* json;
    const char* error;
  };
  // An integer outside the range is an invalid value, while a fraction is an invalid type. The
  // last case has three elements for a struct of two fields.
  for (const Case& c : {
           Case{R"("x")", "invalid type: string \"x\", expected struct WorkspaceConfig"},
           Case{R"({"editor":5})", "invalid type: integer `5`, expected struct EditorPrefs"},
           Case{R"({"editor":{"fontSize":-1}})", "invalid value: integer `-1`, expected u32"},
           Case{R"({"editor":{"tabSize":2.5}})", "invalid type: floating point `2.5`, expected u32"},
           Case{R"({"editor":{"lineWrap":"yes"}})", "invalid type: string \"yes\", expected a boolean"},
           Case{R"({"tagColors":[]})", "invalid type: sequence, expected a map"},
           Case{R"([{}, {}, {}])", "invalid length 3, expected fewer elements in array"},
       }) {
    // Decodes directly, because load_workspace_config would turn each of these errors into
    // defaults.
    auto decoded = decode_workspace_config(Json::parse(c.json));
    ASSERT_FALSE(decoded) << c.json;
    EXPECT_EQ(decoded.error(), c.error);
  }
}

TEST(Settings, SavedPrettyAndReadBack) {
  TempFolder dir;
  WorkspaceConfig config;
  config.tag_colors = {{"idea", "#123456"}};
  config.editor.font_family = "Iosevka \"Term\"";
  ASSERT_TRUE(save_workspace_config(dir.path(), config));
  // Pins the file byte for byte: two-space indent, fields in a fixed order, defaults written out
  // as well, and no line feed at the end.
  EXPECT_EQ(dir.read(".orlumi/config.json"),
            "{\n"
            "  \"tagColors\": {\n"
            "    \"idea\": \"#123456\"\n"
            "  },\n"
            "  \"editor\": {\n"
            "    \"lineNumbers\": false,\n"
            "    \"highlightWhitespace\": false,\n"
            "    \"rectangularSelection\": false,\n"
            "    \"theme\": \"\",\n"
            "    \"fontSize\": 16,\n"
            "    \"fontFamily\": \"Iosevka \\\"Term\\\"\",\n"
            "    \"tabSize\": 2,\n"
            "    \"lineWrap\": true,\n"
            "    \"modalEditing\": \"\"\n"
            "  }\n"
            "}");
  EXPECT_EQ(load_workspace_config(dir.path()), config);
  // The temporary file of the save must be gone once the save has succeeded.
  EXPECT_FALSE(dir.exists(".orlumi/config.orlumi.tmp"));

  ASSERT_TRUE(save_workspace_config(dir.path(), WorkspaceConfig{}));
  EXPECT_TRUE(dir.read(".orlumi/config.json").starts_with("{\n  \"tagColors\": {},\n  \"editor\": {\n"));

  // A regular file stands where the workspace folder should be, so .orlumi cannot be created
  // inside it. Unlike a folder without write permission, this fails for root too.
  dir.write("blocked", "a file");
  auto refused = save_workspace_config(dir.at("blocked"), config);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("(os error "), std::string::npos);
}

// Once 3 kills in 100 left an empty config.json, and every preference and
// tag colour fell back to its default.
TEST(Settings, AKillWhileSavingLeavesTheOldFileOrTheNew) {
  TempFolder dir;
  // Long colour texts, so that writing the file takes a good part of a save.
  WorkspaceConfig older;
  WorkspaceConfig newer;
  for (int i = 0; i < 8; ++i) {
    // Eight colours of 8192 bytes make about 64 KiB for each config, and the two differ in every
    // colour, so a mix of both cannot pass for either.
    older.tag_colors["tag-" + std::to_string(i)] = std::string(8 << 10, 'o');
    newer.tag_colors["tag-" + std::to_string(i)] = std::string(8 << 10, 'n');
  }
  newer.editor.font_size = 20;
  const std::string older_text = config_file_text(older);
  const std::string newer_text = config_file_text(newer);
  // The first save has to come before the loop: every check expects one of the two whole texts,
  // even if a kill comes before the child has saved anything.
  ASSERT_TRUE(save_workspace_config(dir.path(), older));
  // Narrows the mode once; the check at the end then shows that later saves keep it instead of
  // creating the file with a default mode.
  ASSERT_EQ(::chmod(dir.at(".orlumi/config.json").c_str(), 0600), 0);

  int torn = 0;
  kill_at_random_moments(
      60, std::chrono::milliseconds(30),
      [&] {
        return fork_child([&] {
          // The child never leaves this loop by itself; it runs until it is killed. Alternating
          // the two configs makes each completed save change the content.
          for (;;) {
            (void)save_workspace_config(dir.path(), newer);
            (void)save_workspace_config(dir.path(), older);
          }
        });
      },
      [&] {
        const std::string text = dir.read(".orlumi/config.json");
        // Torn files are counted rather than asserted on, so that every round runs and the failure
        // shows how many kills did harm.
        if (text != older_text && text != newer_text) {
          ++torn;
        }
      });
  EXPECT_EQ(torn, 0) << "kills that left a torn config.json";
  struct stat status {};
  ASSERT_EQ(::stat(dir.at(".orlumi/config.json").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600U);
}

TEST(Settings, KeymapAndCustomCss) {
  struct Case {
    const char* file;
    std::map<std::string, std::string> keymap;
  };
  // As with tag colours, a repeated key keeps its last value. One value that is not a string, a
  // top level that is not an object, or text after the object empties the whole keymap.
  for (const Case& c : {
           Case{R"({"palette.open":"Mod-p","save":"Mod-s"})", {{"palette.open", "Mod-p"}, {"save", "Mod-s"}}},
           Case{R"({"a":"x","a":"y"})", {{"a", "y"}}},
           Case{R"({"a":"x","b":1})", {}},
           Case{R"(["Mod-p"])", {}},
           Case{R"({"a":"x"} {})", {}},
       }) {
    TempFolder dir;
    dir.write(".orlumi/keymap.json", c.file);
    EXPECT_EQ(load_keymap(dir.path()), c.keymap) << c.file;
  }
  TempFolder dir;
  dir.write(".orlumi/custom.css", "body { color: red; }\n");
  EXPECT_EQ(load_custom_css(dir.path()), "body { color: red; }\n");
  // A style sheet that is not UTF-8 is treated like one that does not exist.
  dir.write(".orlumi/custom.css", "\xFF");
  EXPECT_EQ(load_custom_css(dir.path()), "");
}

}  // namespace orlumi::workspace
