#pragma once
// The four events the back end sends to the interface.

#include <optional>
#include <string_view>

namespace orlumi::commands {

inline constexpr std::string_view kEventOpenFile = "open-file";
inline constexpr std::string_view kEventMenuAbout = "menu:about";
inline constexpr std::string_view kEventMenuSettings = "menu:settings";
inline constexpr std::string_view kEventMenuHelp = "menu:help";

/// The event a menu item sends: "about", "settings" and "help" (compared
/// exactly) give their "menu:" events; every other id sends nothing.
std::optional<std::string_view> menu_event_for(std::string_view item_id);

}  // namespace orlumi::commands
