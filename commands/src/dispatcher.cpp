/*
 * Takes a call from its name to its answer: invoke_handler finds the row, dispatch picks the
 * thread, and run_entry runs the handler and sends one answer, success or error. States and
 * runtime reach a task by reference, so both must outlive it.
 */
#include "orlumi/commands/dispatcher.hpp"

#include "entries.hpp"
#include "orlumi/core/error_text.hpp"

namespace orlumi::commands {

// Every name of ours is short; an unknown one may be of any length.
std::string not_found_text(std::string_view name) { return "Command " + shorten_quoted(name) + " not found"; }

void run_entry(const CatalogueEntry& entry, AppStates& states, Runtime& runtime, Call& call) {
  // Stands as the answer when the row has no handler.
  Expected<json::Json> outcome = unexpected(std::string(entry.name) + " is not available in this build");
  if (entry.run != nullptr) {
    try {
      const Args args(entry.name, call.args ? &*call.args : nullptr, runtime.channels);
      outcome = entry.run(Invocation{args, states, runtime});
    } catch (const std::exception& error) {
      outcome = unexpected(std::string(error.what()));
    } catch (...) {
      outcome = unexpected(std::string(entry.name) + " failed");
    }
  }
  if (outcome) {
    call.answer(true, std::move(*outcome));
  } else {
    call.answer(false, json::Json(std::move(outcome).error()));
  }
}

void dispatch(const CatalogueEntry& entry, AppStates& states, Runtime& runtime, Call call) {
  switch (entry.runs) {
    case Runs::sync:
      run_entry(entry, states, runtime, call);
      break;
    case Runs::task:
      // The row is copied: tests dispatch rows that are not in the catalogue.
      runtime.tasks.spawn([entry, &states, &runtime, call = std::move(call)]() mutable {
        run_entry(entry, states, runtime, call);
      });
      break;
  }
}

bool invoke_handler(AppStates& states, Runtime& runtime, Call call) {
  const CatalogueEntry* entry = find_command(call.name);
  if (entry == nullptr) {
    // Nothing has been answered here; the caller learns of the unknown name only from false.
    return false;
  }
  dispatch(*entry, states, runtime, std::move(call));
  return true;
}

}  // namespace orlumi::commands
