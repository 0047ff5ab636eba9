#include "entries.hpp"
#include "orlumi/commands/pending.hpp"

namespace orlumi::commands {

static Expected<json::Json> take_pending_open_entry(const Invocation& call) {
  auto path = take_pending_open(call.states.pending);
  return path ? json::Json(std::move(*path)) : json::Json(nullptr);
}

EntryList shell_entries() { return {{"take_pending_open", take_pending_open_entry}}; }

}  // namespace orlumi::commands
