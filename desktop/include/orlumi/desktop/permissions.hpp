#pragma once
// What the page may call besides the program's own commands. Calls named
// "plugin:<area>|<operation>" belong to the shell; the program's own
// commands always run. Of the shell's operations the page runs exactly six:
// the open, save and message dialogs, listening for events (and stopping),
// and closing the window once a close request is settled.
// Every other known operation is refused before it runs; an unknown one is
// not found.

#include <string>
#include <string_view>

namespace orlumi::desktop {

/// The prefix of the shell's own operations.
inline constexpr std::string_view kPluginPrefix = "plugin:";

/// How the shell treats one "plugin:" call.
enum class PluginAccess {
  runs,     ///< granted and served
  refused,  ///< a known operation the page may not call
  unknown,  ///< no such area or operation
};

/// The access of a "plugin:" call, matched exactly (case-sensitive).
PluginAccess plugin_access(std::string_view command);

/// The failure text of a call that does not run: "Command NAME not allowed by
/// ACL" (refused) or "Command NAME not found" (unknown).
std::string plugin_refusal(std::string_view command, PluginAccess access);

/// True for the app's own pages: the origin itself or a path under it.
bool is_own_page(std::string_view uri, std::string_view origin);

/// Whether a page's request for capture devices is granted: the microphone
/// alone, and only to the app's own page; never a camera.
bool grants_media_capture(std::string_view page_uri, std::string_view origin, bool audio, bool video);

}  // namespace orlumi::desktop
