/*
 * Turns the JSON arguments of dialog calls into typed options. The message decoder reads its
 * fields straight from the arguments, while open and save share one reader for the nested
 * "options" record. That reader goes through small field helpers, which treat a missing key and
 * null alike and report a wrong type under the field's name. The first error ends the decoding, so
 * a caller gets either complete options or a text, never a half-filled record.
 */
#include "orlumi/desktop/dialogs.hpp"

#include "orlumi/commands/args.hpp"

namespace orlumi::desktop {

using json::Json;

// "`key`: detail", the reader's message for one field of a record.
static std::string field_error(std::string_view key, std::string_view detail) {
  std::string text(1, '`');
  text += key;
  text += "`: ";
  text += detail;
  return text;
}

// An absent value is a success holding an empty optional, which keeps it apart from a failure. An
// empty string counts as present and is passed on as such.
static Expected<std::optional<std::string>> optional_text(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) {
    return std::optional<std::string>{};
  }
  if (!found->is_string()) {
    return unexpected(field_error(key, json::invalid_type(*found, "a string")));
  }
  return std::optional<std::string>(found->get<std::string>());
}

// Nothing is converted: the number 1 or the string "true" is an error, not a true flag.
static Expected<bool> optional_flag(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) {
    return false;
  }
  if (!found->is_boolean()) {
    return unexpected(field_error(key, json::invalid_type(*found, "a boolean")));
  }
  return found->get<bool>();
}

// Filters keep the order of the array. One malformed entry fails the whole list instead of being
// skipped.
static Expected<std::vector<DialogFilter>> filters(const Json& object) {
  std::vector<DialogFilter> decoded;
  const auto found = object.find("filters");
  if (found == object.end() || found->is_null()) {
    return decoded;
  }
  if (!found->is_array()) {
    return unexpected(field_error("filters", json::invalid_type(*found, "a sequence")));
  }
  for (const Json& item : *found) {
    // The tests run left to right, so a key is read only once the item is known to be an object
    // that holds it. An empty "extensions" array passes.
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("extensions") ||
        !item["extensions"].is_array()) {
      return unexpected(field_error("filters", "expected {name, extensions}"));
    }
    DialogFilter filter{item["name"].get<std::string>(), {}};
    for (const Json& extension : item["extensions"]) {
      if (!extension.is_string()) {
        return unexpected(field_error("filters", json::invalid_type(extension, "a string")));
      }
      filter.extensions.push_back(extension.get<std::string>());
    }
    decoded.push_back(std::move(filter));
  }
  return decoded;
}

static Expected<FileDialogOptions> file_dialog_options(const Json& value) {
  FileDialogOptions options;
  // An explicit null gives the same defaults as an empty object: a single file, no filters, no
  // title and no path.
  if (value.is_null()) {
    return options;
  }
  if (!value.is_object()) {
    return unexpected(json::invalid_type(value, "a map"));
  }
  // Every field is decoded into a local first, and `options` is filled only after all of them have
  // succeeded. Unknown keys are not looked at.
  ORLUMI_TRY(directory, optional_flag(value, "directory"));
  ORLUMI_TRY(multiple, optional_flag(value, "multiple"));
  ORLUMI_TRY(decoded_filters, filters(value));
  ORLUMI_TRY(title, optional_text(value, "title"));
  ORLUMI_TRY(default_path, optional_text(value, "defaultPath"));
  options.directory = directory;
  options.multiple = multiple;
  options.filters = std::move(decoded_filters);
  options.title = std::move(title);
  options.default_path = std::move(default_path);
  return options;
}

Expected<FileDialogOptions> decode_file_dialog(const Json& args, std::string_view operation) {
  // Returning here lets a call without the key succeed with the defaults, before any record is
  // asked for.
  if (!args.contains("options")) {
    return FileDialogOptions{};
  }
  const commands::Args decoder(operation, &args);
  return decoder.record<FileDialogOptions>("options", file_dialog_options);
}

Expected<MessageOptions> decode_message(const Json& args) {
  const commands::Args decoder("message", &args);
  ORLUMI_TRY(text, decoder.string("message"));
  ORLUMI_TRY(title, decoder.optional_string("title"));
  ORLUMI_TRY(kind, decoder.optional_string("kind"));
  ORLUMI_TRY(buttons, decoder.optional_string("buttons"));
  MessageOptions options;
  options.message = std::move(text);
  options.title = std::move(title);
  // Only these two exact spellings change the kind. A missing or unlisted one, such as "Warning",
  // is no error and stays `info`.
  if (kind == "warning") {
    options.kind = MessageKind::warning;
  } else if (kind == "error") {
    options.kind = MessageKind::error;
  }
  // Matching is exact here too: "OkCancel" gives two buttons, while "okcancel" matches neither
  // case and leaves the single OK.
  if (buttons == "OkCancel") {
    options.buttons = MessageButtons::ok_cancel;
  } else if (buttons == "YesNo") {
    options.buttons = MessageButtons::yes_no;
  }
  return options;
}

}  // namespace orlumi::desktop
