#pragma once
// Reading a service's JSON answer: parsing, and null-tolerant steps into it
// where each step gives null when the value is missing or of another kind,
// so a chain of them never throws.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "orlumi/core/expected.hpp"

namespace orlumi::ai {

/// A service's answer as parsed. Objects keep their keys sorted, in nodes
/// that never move: an insertion-ordered object copies its members each time
/// it grows, which recurses through a deeply nested answer until the stack
/// overflows.
using AnswerJson = nlohmann::json;

/// Parses one JSON value; fails with the reader's description.
Expected<AnswerJson> parse_answer(std::string_view text);

/// The value compact, with the keys of every object in ascending byte order.
/// Written without recursion, however deep the value nests.
std::string compact_text(const AnswerJson& value);

/// The member `key` of an object; null for anything else.
inline const AnswerJson* member(const AnswerJson* value, std::string_view key) {
  if (value == nullptr || !value->is_object()) {
    return nullptr;
  }
  const auto found = value->find(key);
  return found == value->end() ? nullptr : &*found;
}

/// The first element of a non-empty array; null for anything else.
inline const AnswerJson* first(const AnswerJson* value) {
  if (value == nullptr || !value->is_array() || value->empty()) {
    return nullptr;
  }
  return &value->front();
}

/// The string under `key` of an object; null when it is missing or not a string.
inline const std::string* string_at(const AnswerJson* value, std::string_view key) {
  const AnswerJson* found = member(value, key);
  return found != nullptr && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

}  // namespace orlumi::ai
