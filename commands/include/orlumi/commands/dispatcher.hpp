#pragma once
// The one entry through which every command of the program's own reaches the
// back end. Shells only move JSON: they hand a call over and deliver its
// answer and its channel messages to the page.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/ai/service_addresses.hpp"
#include "orlumi/commands/args.hpp"
#include "orlumi/commands/channel.hpp"
#include "orlumi/commands/states.hpp"
#include "orlumi/commands/task_pool.hpp"
#include "orlumi/core/expected.hpp"
#include "orlumi/core/json.hpp"

namespace orlumi::commands {

/// Delivers a call's one answer: success with a JSON value, or failure with a
/// JSON string. Called exactly once, from any thread.
using Answer = std::function<void(bool ok, json::Json value)>;

/// One call as a shell hands it over.
struct Call {
  std::string name;
  /// The argument object; absent when the call carried a raw byte body.
  std::optional<json::Json> args;
  Answer answer;
};

/// The threads the task commands run on, and how their channels reach the page.
struct Runtime {
  explicit Runtime(ChannelSink sink, ai::ServiceAddresses ai_services_in = {})
      : channels(std::make_shared<const ChannelSink>(std::move(sink))), ai_services(std::move(ai_services_in)) {}

  std::shared_ptr<const ChannelSink> channels;
  /// Where the AI commands reach the language-model services; only the
  /// bridge, a test tool, replaces the defaults.
  const ai::ServiceAddresses ai_services;
  /// Blocking work handed off by a task (the separation); outlives `tasks`.
  TaskPool blocking;
  /// The four task commands.
  TaskPool tasks;
};

/// Whether a command runs inside the dispatcher or as a task.
enum class Runs { sync, task };

/// What a command's entry sees: its decoder, the managed states and the runtime.
struct Invocation {
  const Args& args;
  AppStates& states;
  Runtime& runtime;
};

/// A command's entry: decodes its arguments, takes its state, runs the command.
using EntryFn = Expected<json::Json> (*)(const Invocation&);

/// One command, written once beside its handler: the exact name, where it
/// runs, and its entry (null only in a row the catalogue makes for a name
/// that no subsystem gives, which answers "not available in this build").
struct CatalogueEntry {
  std::string_view name;
  Runs runs;
  EntryFn run;
};

inline constexpr std::size_t kCommandCount = 55;

/// The fixed list of the program's command names, in catalogue order.
const std::array<std::string_view, kCommandCount>& command_names();

/// Every row of the subsystems' entry files, joined in catalogue order of
/// the files (shell, workspace, vault, AI, audio).
std::vector<CatalogueEntry> command_rows();

/// What joining rows against a list of names found wrong, each by name.
struct RowMismatch {
  /// Names of the list that no row has.
  std::vector<std::string_view> missing;
  /// Rows whose name is not in the list.
  std::vector<std::string_view> unknown;
  /// Names that more than one row has.
  std::vector<std::string_view> repeated;

  bool empty() const { return missing.empty() && unknown.empty() && repeated.empty(); }
};

/// Checks that `rows` give each of `names` exactly once and nothing else.
RowMismatch check_rows(std::span<const std::string_view> names, std::span<const CatalogueEntry> rows);

/// The 55 commands, in catalogue order: the rows joined and checked against
/// the fixed list when first asked for (in a debug build a mismatch stops
/// the program; otherwise it is reported once on standard error).
const std::array<CatalogueEntry, kCommandCount>& catalogue();

/// The row of a command, matched byte for byte; null for any other name.
const CatalogueEntry* find_command(std::string_view name);

/// Handles one call: false for a name that is not one of the 55 (the shell
/// then answers "Command NAME not found"); true otherwise, the call being
/// answered now (sync) or by its task.
bool invoke_handler(AppStates& states, Runtime& runtime, Call call);

/// The shell's answer for a name that is not a command.
std::string not_found_text(std::string_view name);

/// Runs one row for a call (decode, state, command, answer), on the calling
/// thread. Exceptions become the call's error text; the call is answered once.
void run_entry(const CatalogueEntry& entry, AppStates& states, Runtime& runtime, Call& call);

/// Runs a row where it belongs: a sync row now, a task row on the task pool.
void dispatch(const CatalogueEntry& entry, AppStates& states, Runtime& runtime, Call call);

}  // namespace orlumi::commands
