#include "orlumi/desktop/dialogs.hpp"

#include "orlumi/commands/args.hpp"

namespace orlumi::desktop {

using json::Json;

static Expected<std::optional<std::string>> optional_text(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) {
    return std::optional<std::string>{};
  }
  if (!found->is_string()) {
    return unexpected("`" + std::string(key) + "`: " + json::invalid_type(*found, "a string"));
  }
  return std::optional<std::string>(found->get<std::string>());
}

static Expected<bool> optional_flag(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) {
    return false;
  }
  if (!found->is_boolean()) {
    return unexpected("`" + std::string(key) + "`: " + json::invalid_type(*found, "a boolean"));
  }
  return found->get<bool>();
}

static Expected<std::vector<DialogFilter>> filters(const Json& object) {
  std::vector<DialogFilter> decoded;
  const auto found = object.find("filters");
  if (found == object.end() || found->is_null()) {
    return decoded;
  }
  if (!found->is_array()) {
    return unexpected("`filters`: " + json::invalid_type(*found, "a sequence"));
  }
  for (const Json& item : *found) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("extensions") ||
        !item["extensions"].is_array()) {
      return unexpected(std::string("`filters`: expected {name, extensions}"));
    }
    DialogFilter filter{item["name"].get<std::string>(), {}};
    for (const Json& extension : item["extensions"]) {
      if (!extension.is_string()) {
        return unexpected("`filters`: " + json::invalid_type(extension, "a string"));
      }
      filter.extensions.push_back(extension.get<std::string>());
    }
    decoded.push_back(std::move(filter));
  }
  return decoded;
}

static Expected<FileDialogOptions> file_dialog_options(const Json& value) {
  FileDialogOptions options;
  if (value.is_null()) {
    return options;
  }
  if (!value.is_object()) {
    return unexpected(json::invalid_type(value, "a map"));
  }
  auto directory = optional_flag(value, "directory");
  auto multiple = optional_flag(value, "multiple");
  auto decoded_filters = filters(value);
  auto title = optional_text(value, "title");
  auto default_path = optional_text(value, "defaultPath");
  for (const std::string* failure : {directory ? nullptr : &directory.error(), multiple ? nullptr : &multiple.error(),
                                     decoded_filters ? nullptr : &decoded_filters.error(),
                                     title ? nullptr : &title.error(), default_path ? nullptr : &default_path.error()}) {
    if (failure != nullptr) {
      return unexpected(*failure);
    }
  }
  options.directory = *directory;
  options.multiple = *multiple;
  options.filters = std::move(*decoded_filters);
  options.title = std::move(*title);
  options.default_path = std::move(*default_path);
  return options;
}

Expected<FileDialogOptions> decode_file_dialog(const Json& args, std::string_view operation) {
  if (!args.contains("options")) {
    return FileDialogOptions{};
  }
  const commands::Args decoder(operation, &args);
  return decoder.record<FileDialogOptions>("options", file_dialog_options);
}

Expected<MessageOptions> decode_message(const Json& args) {
  const commands::Args decoder("message", &args);
  auto text = decoder.string("message");
  if (!text) {
    return unexpected(std::move(text).error());
  }
  auto title = decoder.optional_string("title");
  auto kind = decoder.optional_string("kind");
  auto buttons = decoder.optional_string("buttons");
  for (auto* failure : {title ? nullptr : &title.error(), kind ? nullptr : &kind.error(),
                        buttons ? nullptr : &buttons.error()}) {
    if (failure != nullptr) {
      return unexpected(*failure);
    }
  }
  MessageOptions options;
  options.message = std::move(*text);
  options.title = std::move(*title);
  const std::string kind_name = kind->value_or("info");
  if (kind_name == "warning") {
    options.kind = MessageKind::warning;
  } else if (kind_name == "error") {
    options.kind = MessageKind::error;
  }
  const std::string button_names = buttons->value_or("Ok");
  if (button_names == "OkCancel") {
    options.buttons = MessageButtons::ok_cancel;
  } else if (button_names == "YesNo") {
    options.buttons = MessageButtons::yes_no;
  }
  return options;
}

}  // namespace orlumi::desktop
