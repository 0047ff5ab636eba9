/*
 * Maps menu item ids to event names; the returned views point at string constants, so they stay
 * valid after the call.
 */
#include "orlumi/commands/events.hpp"

namespace orlumi::commands {

std::optional<std::string_view> menu_event_for(std::string_view item_id) {
  if (item_id == "help") {
    return kEventMenuHelp;
  }
  if (item_id == "settings") {
    return kEventMenuSettings;
  }
  if (item_id == "about") {
    return kEventMenuAbout;
  }
  if (item_id == "quit") {
    return kEventCloseRequested;
  }
  return std::nullopt;
}

}  // namespace orlumi::commands
