#pragma once
// Each subsystem's command entries, in its own file; the catalogue puts them in
// place by name. A command missing from every list answers "NAME is not
// available in this build".

#include <string_view>
#include <utility>
#include <vector>

#include "orlumi/commands/dispatcher.hpp"

namespace orlumi::commands {

using EntryList = std::vector<std::pair<std::string_view, EntryFn>>;

EntryList shell_entries();
EntryList workspace_entries();
EntryList vault_entries();
EntryList ai_entries();
EntryList audio_entries();

/// The answer of a command that returns nothing: null, or its error text.
inline Expected<json::Json> null_or_error(Expected<void> done) {
  if (!done) {
    return unexpected(std::move(done).error());
  }
  return json::Json(nullptr);
}

}  // namespace orlumi::commands

/// Turns a failed decode or command into the entry's answer: `ORLUMI_TRY(x, expr);`
/// declares `x` as the value of `expr`, or returns its error.
#define ORLUMI_TRY(name, expression)                          \
  auto name##_result = (expression);                          \
  if (!name##_result) {                                       \
    return ::orlumi::unexpected(std::move(name##_result).error()); \
  }                                                           \
  auto name = std::move(*name##_result)
