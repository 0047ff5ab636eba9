#pragma once
// The events the back end sends to the interface.

#include <optional>
#include <string_view>

namespace orlumi::commands {

inline constexpr std::string_view kEventOpenFile = "open-file";
inline constexpr std::string_view kEventMenuAbout = "menu:about";
inline constexpr std::string_view kEventMenuSettings = "menu:settings";
inline constexpr std::string_view kEventMenuHelp = "menu:help";
/// The user asked to quit or to close the window: the page settles its
/// unsaved notes (asking the user) and then lets the window close.
inline constexpr std::string_view kEventCloseRequested = "close-requested";

/// The event a menu item sends: "about", "settings" and "help" (compared
/// exactly) give their "menu:" events, "quit" asks the page to close;
/// every other id sends nothing.
std::optional<std::string_view> menu_event_for(std::string_view item_id);

}  // namespace orlumi::commands
