#include "orlumi/core/json.hpp"

#include "orlumi/core/error_text.hpp"

#include <set>
#include <vector>

namespace orlumi::json {

Expected<void> check_depth(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '\n':
        ++line;
        line_start = i + 1;
        break;
      case '[':
      case '{':
        if (++depth > kMaxDepth) {
          return unexpected("recursion limit exceeded at line " + std::to_string(line) + " column " +
                            std::to_string(i - line_start + 1));
        }
        break;
      case ']':
      case '}':
        depth = depth > 0 ? depth - 1 : 0;
        break;
      default:
        break;
    }
  }
  return {};
}

Expected<Json> parse(std::string_view text) { return parse_with(text, nullptr); }

Expected<Json> parse_with(std::string_view text, const ParseCallback& callback) {
  if (auto depth = check_depth(text); !depth) {
    return unexpected(std::move(depth).error());
  }
  try {
    return Json::parse(text.begin(), text.end(), callback);
  } catch (const Json::exception& error) {
    return unexpected(reader_error_text(error.what()));
  }
}

Expected<Json> parse_strict(std::string_view text) {
  std::vector<std::set<std::string>> keys_by_depth;
  std::string duplicate;
  bool failed = false;
  const auto callback = [&](int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        keys_by_depth.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!keys_by_depth.empty()) {
          keys_by_depth.pop_back();
        }
        break;
      case Json::parse_event_t::key:
        if (!keys_by_depth.empty() && !keys_by_depth.back().insert(parsed.get<std::string>()).second && !failed) {
          failed = true;
          duplicate = parsed.get<std::string>();
        }
        break;
      case Json::parse_event_t::array_start:
      case Json::parse_event_t::array_end:
      case Json::parse_event_t::value:
        break;
    }
    return true;
  };
  auto value = parse_with(text, callback);
  if (value && failed) {
    return unexpected("duplicate field `" + shorten_quoted(duplicate) + "`");
  }
  return value;
}

std::string type_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      // A string can be of any length: only its start is shown.
      return "string " + Json(shorten_quoted(value.get_ref<const std::string&>())).dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    case Json::value_t::binary:
      return "bytes";
    case Json::value_t::discarded:
      return "discarded value";
  }
  return "value";
}

std::string invalid_type(const Json& found, std::string_view expected) {
  return "invalid type: " + type_name(found) + ", expected " + std::string(expected);
}

}  // namespace orlumi::json
