/*
 * Loads, checks and saves the settings kept in a vault's `.orlumi` folder: the workspace
 * configuration, the keymap and the custom CSS. Configuration text goes through
 * `parse_config_text`, which catches repeated keys, and then through decoders driven by tables of
 * fields that pair a JSON key with a reader and a record member. The decoders report errors, while
 * the load functions turn any error into defaults or an empty result. A new preference has to be
 * added to the field table, to `to_json` and to the key set in `parse_config_text`.
 */
#include "orlumi/workspace/settings.hpp"

#include <array>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "orlumi/core/files.hpp"
#include "orlumi/core/paths.hpp"

namespace orlumi::workspace {

using json::Json;

static std::string settings_path(std::string_view root, std::string_view file) {
  return files::join_path(files::join_path(root, ".orlumi"), file);
}

// Nothing is coerced: 1 and "true" are both refused.
static Expected<bool> read_bool(const Json& value) {
  if (!value.is_boolean()) {
    return unexpected(json::invalid_type(value, "a boolean"));
  }
  return value.get<bool>();
}

static Expected<std::string> read_string(const Json& value) {
  if (!value.is_string()) {
    return unexpected(json::invalid_type(value, "a string"));
  }
  return value.get<std::string>();
}

// Accepts 0 to 4294967295. The test is on the stored number type: 4294967296 fails the range
// check, -1 is a signed integer and gets the same message, and 14.0 is a float and is refused as a
// wrong type, not rounded.
static Expected<std::uint32_t> read_u32(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= std::numeric_limits<std::uint32_t>::max()) {
      return static_cast<std::uint32_t>(number);
    }
    return unexpected("invalid value: integer `" + value.dump() + "`, expected u32");
  }
  if (value.is_number_integer()) {
    return unexpected("invalid value: integer `" + value.dump() + "`, expected u32");
  }
  return unexpected(json::invalid_type(value, "u32"));
}

static Expected<std::map<std::string, std::string>> read_string_map(const Json& value) {
  if (!value.is_object()) {
    return unexpected(json::invalid_type(value, "a map"));
  }
  std::map<std::string, std::string> map;
  for (const auto& [key, member] : value.items()) {
    // One member that is not a string fails the whole map; no partial map is returned.
    ORLUMI_TRY(text, read_string(member));
    map[key] = std::move(text);
  }
  return map;
}

// A record field: its key and how its JSON value is stored into the record.
template <typename Record>
struct Field {
  // A view, not a copy, so the key must outlive the table; the tables here use literals.
  std::string_view key;
  std::function<Expected<void>(const Json&, Record&)> read;
};

// `T` is deduced from both the reader and the member, so a reader of the wrong type does not
// compile. A record decoder fits as a reader too, which is how `editor` nests inside the
// configuration.
template <typename Record, typename T>
static Field<Record> field(std::string_view key, Expected<T> (*reader)(const Json&), T Record::*member) {
  return {key, [reader, member](const Json& value, Record& record) -> Expected<void> {
            // A failed read returns here, before the member is assigned.
            ORLUMI_TRY(decoded, reader(value));
            record.*member = std::move(decoded);
            return {};
          }};
}

// The record from an object (known keys, others ignored) or from an array of
// the values in field order; what is absent keeps its default.
template <typename Record, std::size_t N>
static Expected<Record> read_record(const Json& value, const std::array<Field<Record>, N>& fields,
                                    std::string_view type_name) {
  Record record;
  if (value.is_object()) {
    for (const Field<Record>& f : fields) {
      // The lookup goes from the known fields to the object, so unknown keys are never visited. A
      // key that is present with null is not absent: it reaches the reader, which refuses it.
      const auto found = value.find(f.key);
      if (found != value.end()) {
        ORLUMI_TRY_VOID(f.read(*found, record));
      }
    }
    return record;
  }
  if (value.is_array()) {
    // A shorter array is fine: for the editor preferences, [true, false] sets `lineNumbers` and
    // `highlightWhitespace` and leaves the other seven at their defaults. A longer one has values
    // with no field and is refused.
    if (value.size() > N) {
      return unexpected("invalid length " + std::to_string(value.size()) + ", expected fewer elements in array");
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
      ORLUMI_TRY_VOID(fields[i].read(value[i], record));
    }
    return record;
  }
  return unexpected(json::invalid_type(value, type_name));
}

Expected<EditorPrefs> decode_editor_prefs(const Json& value) {
  // The order here is the order of the array form, so moving or inserting a field changes what
  // existing arrays mean; append new ones.
  static const std::array<Field<EditorPrefs>, 9> kFields{{
      field("lineNumbers", read_bool, &EditorPrefs::line_numbers),
      field("highlightWhitespace", read_bool, &EditorPrefs::highlight_whitespace),
      field("rectangularSelection", read_bool, &EditorPrefs::rectangular_selection),
      field("theme", read_string, &EditorPrefs::theme),
      field("fontSize", read_u32, &EditorPrefs::font_size),
      field("fontFamily", read_string, &EditorPrefs::font_family),
      field("tabSize", read_u32, &EditorPrefs::tab_size),
      field("lineWrap", read_bool, &EditorPrefs::line_wrap),
      field("modalEditing", read_string, &EditorPrefs::modal_editing),
  }};
  return read_record(value, kFields, "struct EditorPrefs");
}

Expected<WorkspaceConfig> decode_workspace_config(const Json& value) {
  // `editor` must stay second, because `parse_config_text` recognises it in an array by index 1.
  static const std::array<Field<WorkspaceConfig>, 2> kFields{{
      field("tagColors", read_string_map, &WorkspaceConfig::tag_colors),
      field("editor", decode_editor_prefs, &WorkspaceConfig::editor),
  }};
  return read_record(value, kFields, "struct WorkspaceConfig");
}

// Writes each field under the key its decoder looks up, defaults included, so the output can be
// read back.
Json to_json(const WorkspaceConfig& config) {
  Json colors = Json::object();
  for (const auto& [tag, colour] : config.tag_colors) {
    colors[tag] = colour;
  }
  const EditorPrefs& e = config.editor;
  return Json{{"tagColors", std::move(colors)},
              {"editor",
               {{"lineNumbers", e.line_numbers},
                {"highlightWhitespace", e.highlight_whitespace},
                {"rectangularSelection", e.rectangular_selection},
                {"theme", e.theme},
                {"fontSize", e.font_size},
                {"fontFamily", e.font_family},
                {"tabSize", e.tab_size},
                {"lineWrap", e.line_wrap},
                {"modalEditing", e.modal_editing}}}};
}

std::string config_file_text(const WorkspaceConfig& config) {
  // Indents by two spaces and keeps non-ASCII characters as they are. With `replace`, invalid
  // UTF-8 becomes a replacement character, where the default handler would throw.
  return to_json(config).dump(2, ' ', false, Json::error_handler_t::replace);
}

// Parses config.json, refusing a key of the two records that is given twice.
// A repeated unknown key is ignored like any unknown key, and a repeated tag
// name keeps its last colour, as a map does.
static Expected<Json> parse_config_text(std::string_view text) {
  enum class Kind { config, editor, other };
  // One open object or array. `last_key` serves objects and `elements` serves arrays, to tell
  // which value comes next; `keys` holds the known keys already met in this object alone.
  struct Frame {
    Kind kind;
    bool array;
    std::string last_key;
    std::size_t elements = 0;
    std::set<std::string> keys;
  };
  static const std::set<std::string_view> kConfigKeys{"tagColors", "editor"};
  static const std::set<std::string_view> kEditorKeys{
      "lineNumbers", "highlightWhitespace", "rectangularSelection", "theme",   "fontSize",
      "fontFamily",  "tabSize",             "lineWrap",             "modalEditing"};
  std::vector<Frame> frames;
  std::string duplicate;
  // What a value that starts here is: the editor preferences are the
  // `editor` member of the config object or the second element of its array form.
  const auto kind_of_new_value = [&frames]() {
    if (frames.empty()) {
      return Kind::config;
    }
    Frame& parent = frames.back();
    // `elements` is compared before it is incremented, so it is the index of the new value: in
    // [{}, {}] the first object sees 0 and is `other`, the second sees 1 and is `editor`.
    const bool editor = parent.kind == Kind::config &&
                        (parent.array ? parent.elements == 1 : parent.last_key == "editor");
    if (parent.array) {
      ++parent.elements;
    }
    return editor ? Kind::editor : Kind::other;
  };
  const auto callback = [&](int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // The kind is worked out before the push, while the back of `frames` is still the parent.
        frames.push_back({kind_of_new_value(), event == Json::parse_event_t::array_start, {}, 0, {}});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!frames.empty()) {
          frames.pop_back();
        }
        break;
      case Json::parse_event_t::key:
        if (!frames.empty()) {
          Frame& frame = frames.back();
          frame.last_key = parsed.get<std::string>();
          const auto& known = frame.kind == Kind::config ? kConfigKeys : kEditorKeys;
          // In {"editor":{"tabSize":2,"tabSize":4}} the second insert fails and `tabSize` is
          // recorded. The object under `tagColors` is `other`, so a tag named "theme" may repeat.
          // Only the first duplicate is kept for the message.
          if (frame.kind != Kind::other && known.contains(frame.last_key) &&
              !frame.keys.insert(frame.last_key).second && duplicate.empty()) {
            duplicate = frame.last_key;
          }
        }
        break;
      case Json::parse_event_t::value:
        if (!frames.empty() && frames.back().array) {
          // Called only to count the element. Without it, the object in [null, {}] would see index
          // 0 and not be taken for the editor preferences.
          kind_of_new_value();
        }
        break;
    }
    // Keeps each parsed value; false would drop it from the result. A duplicate therefore does not
    // stop the parse and is reported afterwards.
    return true;
  };
  auto value = json::parse_with(text, callback);
  // A parse error takes precedence over a duplicate found before it.
  if (value && !duplicate.empty()) {
    return unexpected("duplicate field `" + duplicate + "`");
  }
  return value;
}

// A missing file, bad JSON, a duplicate key or one field of the wrong type all give the complete
// defaults, so valid fields beside a bad one are dropped too, and the caller cannot tell these
// cases apart.
WorkspaceConfig load_workspace_config(std::string_view root) {
  auto text = files::read_text_file(settings_path(root, "config.json"));
  if (!text) {
    return {};
  }
  auto value = parse_config_text(*text);
  if (!value) {
    return {};
  }
  auto config = decode_workspace_config(*value);
  return config ? std::move(config).value() : WorkspaceConfig{};
}

Expected<void> save_workspace_config(std::string_view root, const WorkspaceConfig& config) {
  // Through a flushed sibling and a rename, as a note is saved: a crash
  // mid-write must not leave every preference and tag colour at its default.
  return files::atomic_write(settings_path(root, "config.json"), config_file_text(config));
}

std::map<std::string, std::string> load_keymap(std::string_view root) {
  auto text = files::read_text_file(settings_path(root, "keymap.json"));
  if (!text) {
    return {};
  }
  auto value = json::parse(*text);
  if (!value) {
    return {};
  }
  // One binding that is not a string empties the whole keymap.
  auto keymap = read_string_map(*value);
  return keymap ? std::move(keymap).value() : std::map<std::string, std::string>{};
}

// The text is returned without being parsed; an empty result can mean an empty file or one that
// could not be read.
std::string load_custom_css(std::string_view root) {
  auto text = files::read_text_file(settings_path(root, "custom.css"));
  return text ? std::move(text).value() : std::string();
}

}  // namespace orlumi::workspace
