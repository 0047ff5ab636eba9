#pragma once
// The native dialogs the page may open: what their calls carry, decoded
// before a host shows anything, and the host that shows them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orlumi/core/expected.hpp"
#include "orlumi/core/json.hpp"

namespace orlumi::desktop {

/// One file-type filter: a name and extensions without the dot.
struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;
};

/// Options of the open and save dialogs ({"options": {...}} in the call).
struct FileDialogOptions {
  bool directory = false;
  bool multiple = false;
  std::vector<DialogFilter> filters;
  std::optional<std::string> title;
  /// The proposed file name (save) or starting folder.
  std::optional<std::string> default_path;
};

enum class MessageKind { info, warning, error };
enum class MessageButtons { ok, ok_cancel, yes_no };

/// A message box: {"message", "title"?, "kind"?, "buttons"?}.
struct MessageOptions {
  std::string message;
  std::optional<std::string> title;
  MessageKind kind = MessageKind::info;
  MessageButtons buttons = MessageButtons::ok;
};

/// Decodes the arguments of "plugin:dialog|open" or "plugin:dialog|save";
/// `operation` ("open", "save") names the call in the failure text.
Expected<FileDialogOptions> decode_file_dialog(const json::Json& args, std::string_view operation);

/// Decodes the arguments of "plugin:dialog|message".
Expected<MessageOptions> decode_message(const json::Json& args);

/// A dialog's answer: the JSON value, or an error text.
using DialogDone = std::function<void(Expected<json::Json> answer)>;

/// How a host shows the dialogs. Each answers exactly once through `done`:
/// open with a path, a list of paths (multiple) or null when cancelled; save
/// with a path or null; message with true when the user confirmed.
struct DialogHost {
  std::function<void(FileDialogOptions, DialogDone)> open;
  std::function<void(FileDialogOptions, DialogDone)> save;
  std::function<void(MessageOptions, DialogDone)> message;
};

}  // namespace orlumi::desktop
