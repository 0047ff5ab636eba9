/*
 * Decodes a command's named arguments from the request's JSON into C++ values, or into the error
 * text the command answers with. String, boolean and channel getters reach a value through lookup,
 * which expands compact byte strings; bytes calls present to skip that step. The free decode
 * functions return only the detail of an error, and a getter such as bytes adds key and command
 * with frame. The JSON object is borrowed and must outlive the Args.
 */
#include "orlumi/commands/args.hpp"

#include <charconv>

namespace orlumi::commands {

using json::Json;

Args::Args(std::string_view command, const Json* object, std::shared_ptr<const ChannelSink> channels)
    : m_command(command), m_object(object), m_channels(std::move(channels)) {}

// Pass only the detail: text that is already framed would get the prefix twice.
std::string Args::frame(std::string_view key, std::string_view detail) const {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += m_command;
  text += "`: ";
  text += detail;
  return text;
}

// A null object means the call carried raw bytes instead of named arguments, which has its own
// error. An args value that is JSON but not an object counts as lacking the key. The pointer
// returned refers into the request, not to a copy.
Expected<const Json*> Args::present(std::string_view key) const {
  if (m_object == nullptr) {
    return unexpected(frame(key, "command " + m_command + " expected a value for key " + std::string(key) +
                                     " but the IPC call used a bytes payload"));
  }
  if (m_object->is_object()) {
    const auto found = m_object->find(key);
    if (found != m_object->end()) {
      return &*found;
    }
  }
  return unexpected(frame(key, "command " + m_command + " missing required key " + std::string(key)));
}

// Errors and values that are not compact pass straight through. The compact bytes 01 FF become the
// array [1, 255], so getters see what the sender wrote.
Expected<const Json*> Args::lookup(std::string_view key) const {
  auto value = present(key);
  if (!value || !(*value)->is_binary()) {
    return value;
  }
  // The caller receives a pointer, so the array has to live in m_expanded rather than on the
  // stack. Each lookup of a compact value adds another array, and earlier pointers stay good only
  // if that container keeps its elements in place.
  Json& array = m_expanded.emplace_back(Json::array());
  for (const std::uint8_t byte : (*value)->get_binary()) {
    array.push_back(static_cast<std::uint64_t>(byte));
  }
  return &array;
}

Expected<std::string> Args::string(std::string_view key) const {
  ORLUMI_TRY(view, string_view(key));
  return std::string(view);
}

// The view refers to the string inside the request object and ends with it; use string for a text
// that is kept longer.
Expected<std::string_view> Args::string_view(std::string_view key) const {
  ORLUMI_TRY(value, lookup(key));
  if (!value->is_string()) {
    return unexpected(frame(key, json::invalid_type(*value, "a string")));
  }
  return std::string_view(value->get_ref<const std::string&>());
}

Expected<std::string> Args::path(std::string_view key) const {
  auto value = string(key);
  // System calls end a path at the first NUL, so a text holding one would name a different file
  // than the one given. This error is returned without the frame.
  if (value && value->find('\0') != std::string::npos) {
    return unexpected(std::string("file name contained an unexpected NUL byte"));
  }
  return value;
}

Expected<std::optional<std::string>> Args::optional_string(std::string_view key) const {
  // An absent key, an args value that is not an object and, further down, an explicit null all
  // give an empty optional. A call with a bytes payload skips this shortcut and gets its error
  // from lookup.
  if (m_object != nullptr && (!m_object->is_object() || m_object->find(key) == m_object->end())) {
    return std::optional<std::string>();
  }
  ORLUMI_TRY(value, lookup(key));
  if (value->is_null()) {
    return std::optional<std::string>();
  }
  if (!value->is_string()) {
    return unexpected(frame(key, json::invalid_type(*value, "a string")));
  }
  return std::optional<std::string>(value->get<std::string>());
}

Expected<bool> Args::boolean(std::string_view key) const {
  ORLUMI_TRY(value, lookup(key));
  if (!value->is_boolean()) {
    return unexpected(frame(key, json::invalid_type(*value, "a boolean")));
  }
  return value->get<bool>();
}

Expected<std::vector<std::string>> Args::string_array(std::string_view key) const {
  return record<std::vector<std::string>>(key, [](const Json& value) -> Expected<std::vector<std::string>> {
    if (!value.is_array()) {
      return unexpected(json::invalid_type(value, "a sequence"));
    }
    std::vector<std::string> texts;
    texts.reserve(value.size());
    for (const Json& element : value) {
      if (!element.is_string()) {
        return unexpected(json::invalid_type(element, "a string"));
      }
      texts.push_back(element.get<std::string>());
    }
    return texts;
  });
}

Expected<std::vector<std::uint8_t>> decode_bytes(const Json& value) {
  if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }
  if (!value.is_array()) {
    return unexpected(json::invalid_type(value, "a sequence"));
  }
  // Byte arrays can hold millions of elements: one tight pass over the array,
  // refusing at the first element that is not an integer 0..255.
  const auto& elements = value.get_ref<const Json::array_t&>();
  // Sized once and filled by index. A partly filled vector is never returned, because a bad
  // element leaves the function at once: [7, 300] stores 7, then fails on 300.
  std::vector<std::uint8_t> bytes(elements.size());
  std::size_t index = 0;
  for (const Json& element : elements) {
    if (element.type() == Json::value_t::number_unsigned) {
      const auto number = element.get_ref<const Json::number_unsigned_t&>();
      if (number <= 255) {
        bytes[index++] = static_cast<std::uint8_t>(number);
        continue;
      }
      return unexpected("invalid value: integer `" + std::to_string(number) + "`, expected u8");
    }
    // The JSON parser stores non-negative integers as unsigned, so a parsed value of this type is
    // negative, such as -1.
    if (element.type() == Json::value_t::number_integer) {
      return unexpected("invalid value: integer `" + element.dump() + "`, expected u8");
    }
    return unexpected(json::invalid_type(element, "u8"));
  }
  return bytes;
}

Expected<std::vector<std::uint8_t>> Args::bytes(std::string_view key) const {
  auto value = present(key);  // a compact byte string is decoded as it stands
  if (!value) {
    return unexpected(std::move(value).error());
  }
  auto bytes = decode_bytes(**value);
  if (!bytes) {
    return unexpected(frame(key, bytes.error()));
  }
  return std::move(bytes).value();
}

// Unsigned 64-bit offsets: JSON integers 0 or more, nothing else.
static Expected<std::uint64_t> decode_u64(const Json& value) {
  if (value.type() == Json::value_t::number_unsigned) {
    return value.get<std::uint64_t>();
  }
  if (value.type() == Json::value_t::number_integer) {
    return unexpected("invalid value: integer `" + value.dump() + "`, expected u64");
  }
  // Fractions end here, and so does 1.0, which the parser stores as a floating-point number.
  return unexpected(json::invalid_type(value, "u64"));
}

static Expected<std::string> decode_text(const Json& value) {
  if (!value.is_string()) {
    return unexpected(json::invalid_type(value, "a string"));
  }
  return value.get<std::string>();
}

// Accepts an object, whose extra fields are ignored, or an array in the order start, end,
// replacement. Both forms only set the three pointers, so the type checks at the end are shared. A
// missing field is reported before a wrong type: an object holding only a start of "x" fails for
// the missing end.
Expected<EditDto> decode_edit(const Json& value) {
  const Json* start = nullptr;
  const Json* end = nullptr;
  const Json* replacement = nullptr;
  if (value.is_object()) {
    for (const auto& [field, member] : {std::pair{"start", &start}, std::pair{"end", &end},
                                        std::pair{"replacement", &replacement}}) {
      const auto found = value.find(field);
      if (found == value.end()) {
        return unexpected(std::string("missing field `") + field + "`");
      }
      *member = &*found;
    }
  } else if (value.is_array()) {
    if (value.size() < 3) {
      return unexpected("invalid length " + std::to_string(value.size()) +
                        ", expected struct EditDto with 3 elements");
    }
    if (value.size() > 3) {
      return unexpected("invalid length " + std::to_string(value.size()) + ", expected fewer elements in array");
    }
    start = &value[0];
    end = &value[1];
    replacement = &value[2];
  } else {
    return unexpected(json::invalid_type(value, "struct EditDto"));
  }
  ORLUMI_TRY(start_value, decode_u64(*start));
  ORLUMI_TRY(end_value, decode_u64(*end));
  ORLUMI_TRY(text, decode_text(*replacement));
  return EditDto{start_value, end_value, std::move(text)};
}

// Works like decode_edit, except that too short and too long arrays share one length error.
Expected<ChatMsgDto> decode_chat_msg(const Json& value) {
  const Json* role = nullptr;
  const Json* content = nullptr;
  if (value.is_object()) {
    for (const auto& [field, member] : {std::pair{"role", &role}, std::pair{"content", &content}}) {
      const auto found = value.find(field);
      if (found == value.end()) {
        return unexpected(std::string("missing field `") + field + "`");
      }
      *member = &*found;
    }
  } else if (value.is_array()) {
    if (value.size() != 2) {
      return unexpected("invalid length " + std::to_string(value.size()) +
                        ", expected struct ChatMsg with 2 elements");
    }
    role = &value[0];
    content = &value[1];
  } else {
    return unexpected(json::invalid_type(value, "struct ChatMsg"));
  }
  ORLUMI_TRY(role_text, decode_text(*role));
  ORLUMI_TRY(content_text, decode_text(*content));
  return ChatMsgDto{std::move(role_text), std::move(content_text)};
}

// The first element that fails to decode ends the list with its error, and the items before it are
// dropped.
template <typename T>
static Expected<std::vector<T>> decode_list(const Json& value, Expected<T> (*decode_one)(const Json&)) {
  if (!value.is_array()) {
    return unexpected(json::invalid_type(value, "a sequence"));
  }
  std::vector<T> items;
  items.reserve(value.size());
  for (const Json& element : value) {
    ORLUMI_TRY(item, decode_one(element));
    items.push_back(std::move(item));
  }
  return items;
}

Expected<std::vector<EditDto>> Args::edits(std::string_view key) const {
  return record<std::vector<EditDto>>(key, [](const Json& value) { return decode_list(value, decode_edit); });
}

Expected<std::vector<ChatMsgDto>> Args::messages(std::string_view key) const {
  return record<std::vector<ChatMsgDto>>(key,
                                         [](const Json& value) { return decode_list(value, decode_chat_msg); });
}

Expected<ChannelSender> Args::channel(std::string_view key) const {
  ORLUMI_TRY(value, lookup(key));
  const Json& reference = *value;
  if (reference.is_string()) {
    const auto& text = reference.get_ref<const std::string&>();
    if (text.starts_with(kChannelPrefix)) {
      const std::string_view digits = std::string_view(text).substr(kChannelPrefix.size());
      std::uint32_t id = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
      // The number must fit 32 bits and reach the end of the text. After the prefix, 12 gives id
      // 12, while 12x, -1, an empty rest and 4294967296 all go on to the error below.
      if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
        return ChannelSender(id, m_channels);
      }
    }
  }
  const std::string shown = reference.is_string() ? reference.get<std::string>() : reference.dump();
  return unexpected("invalid channel value `" + shown + "`, expected a string in the `" +
                    std::string(kChannelPrefix) + "ID` format");
}

}  // namespace orlumi::commands
