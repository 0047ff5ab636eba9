/*
 * Fixes which plugin commands the page may run and when it may use the microphone. Access has
 * three outcomes: runs, refused for a known command that is not permitted, and unknown for a name
 * that does not exist. The tests call free functions with fixed inputs and need no window or
 * session.
 */
#include "orlumi/desktop/permissions.hpp"

#include <gtest/gtest.h>

namespace orlumi::desktop {
namespace {

TEST(Permissions, ThePageRunsOnlyTheDialogsEventListeningAndClosingTheWindow) {
  // A wrong area or operation, a missing plugin: prefix or a different letter case gives unknown,
  // not refused. A command newly opened to the page has to change to runs here.
  const std::pair<const char*, PluginAccess> cases[] = {
      {"plugin:dialog|open", PluginAccess::runs},
      {"plugin:dialog|save", PluginAccess::runs},
      {"plugin:dialog|message", PluginAccess::runs},
      {"plugin:event|listen", PluginAccess::runs},
      {"plugin:event|unlisten", PluginAccess::runs},
      {"plugin:window|destroy", PluginAccess::runs},
      {"plugin:window|close", PluginAccess::refused},
      {"plugin:event|emit", PluginAccess::refused},
      {"plugin:fs|write_file", PluginAccess::refused},
      {"plugin:fs|read_text_file", PluginAccess::refused},
      {"plugin:window|set_title", PluginAccess::refused},
      {"plugin:app|version", PluginAccess::refused},
      {"plugin:shell|open", PluginAccess::unknown},  // no such area
      {"plugin:fs|format_disk", PluginAccess::unknown},
      {"plugin:Dialog|open", PluginAccess::unknown},  // names are case-sensitive
      {"plugin:dialog|Open", PluginAccess::unknown},
      {"plugin:dialog", PluginAccess::unknown},
      {"plugin:|open", PluginAccess::unknown},
      {"dialog|open", PluginAccess::unknown},
  };
  for (const auto& [name, access] : cases) {
    EXPECT_EQ(plugin_access(name), access) << name;
  }
}

TEST(Permissions, RefusalTexts) {
  // The two outcomes read differently: a refusal names the ACL, while an unknown command is said
  // to be not found.
  EXPECT_EQ(plugin_refusal("plugin:fs|write_file", PluginAccess::refused),
            "Command plugin:fs|write_file not allowed by ACL");
  EXPECT_EQ(plugin_refusal("plugin:shell|open", PluginAccess::unknown), "Command plugin:shell|open not found");
}

TEST(MediaCapture, OnlyTheMicrophoneAndOnlyForTheOwnPage) {
  constexpr std::string_view origin = "orlumi://localhost";
  struct Case {
    std::string_view page;
    bool audio;
    bool video;
    bool granted;
  };
  for (const Case& c : {Case{"orlumi://localhost/index.html", true, false, true},
                        Case{"orlumi://localhost", true, false, true},
                        Case{"orlumi://localhost/index.html", true, true, false},
                        Case{"orlumi://localhost/index.html", false, true, false},
                        Case{"orlumi://localhost/index.html", false, false, false},
                        Case{"orlumi://localhost.example/index.html", true, false, false},
                        Case{"orlumi://localhostx", true, false, false},
                        Case{"https://example.org/orlumi://localhost/", true, false, false},
                        Case{"", true, false, false}}) {
    EXPECT_EQ(grants_media_capture(c.page, origin, c.audio, c.video), c.granted)
        << c.page << " audio=" << c.audio << " video=" << c.video;
  }
}

}  // namespace
}  // namespace orlumi::desktop
