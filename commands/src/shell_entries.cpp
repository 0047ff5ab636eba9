/*
 * Answers take_pending_open with the path handed over by the pending state, or with JSON null when
 * there is none, through a table of one row.
 */
#include "entries.hpp"
#include "orlumi/commands/pending.hpp"

namespace orlumi::commands {

static Expected<json::Json> take_pending_open_entry(const Invocation& call) {
  auto path = take_pending_open(call.states.pending);
  return path ? json::Json(std::move(*path)) : json::Json(nullptr);
}

std::span<const CatalogueEntry> shell_entries() {
  static constexpr CatalogueEntry rows[] = {
      {"take_pending_open", Runs::sync, take_pending_open_entry},
  };
  return rows;
}

}  // namespace orlumi::commands
