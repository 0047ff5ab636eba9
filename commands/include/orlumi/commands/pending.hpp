#pragma once
// The pending file: named at launch or sent by an open-document request, and
// collected once by the interface with `take_pending_open`.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/commands/states.hpp"

namespace orlumi::commands {

/// True when a launch argument names a note: its lower-cased text ends in
/// ".md" or ".markdown".
bool is_note_argument(std::string_view argument);

/// Runs once at start-up with the process's arguments (the program's own path
/// first): the first argument that names a note becomes pending, spelled as typed.
void setup_hook(PendingOpen& pending, const std::vector<std::string>& arguments);

/// Takes the pending path out, leaving nothing pending; null when nothing is
/// pending or the lock is poisoned.
std::optional<std::string> take_pending_open(PendingOpen& pending);

/// Decodes "%XX" escapes into their bytes; a "%" not followed by two hex
/// digits stays as it is. The result may not be valid UTF-8.
std::string percent_decode(std::string_view text);

/// The file-system path of a local file URL ("file:///a%20b.md" gives "/a b.md");
/// nothing for another scheme, a host other than "localhost", or no path.
std::optional<std::string> file_url_to_path(std::string_view url);

/// An open-document request of the operating system: each local file URL, in
/// order, becomes pending and is announced through `emit_open_file`.
void handle_open_request(PendingOpen& pending, const std::vector<std::string>& urls,
                         const std::function<void(const std::string& path)>& emit_open_file);

}  // namespace orlumi::commands
