#pragma once
// Null-tolerant steps into a service's JSON answer: each step gives null when
// the value is missing or of another kind, so a chain of them never throws.

#include <string>
#include <string_view>

#include "orlumi/core/json.hpp"

namespace orlumi::ai {

/// The member `key` of an object; null for anything else.
inline const json::Json* member(const json::Json* value, std::string_view key) {
  if (value == nullptr || !value->is_object()) {
    return nullptr;
  }
  const auto found = value->find(key);
  return found == value->end() ? nullptr : &*found;
}

/// The first element of a non-empty array; null for anything else.
inline const json::Json* first(const json::Json* value) {
  if (value == nullptr || !value->is_array() || value->empty()) {
    return nullptr;
  }
  return &value->front();
}

/// The string under `key` of an object; null when it is missing or not a string.
inline const std::string* string_at(const json::Json* value, std::string_view key) {
  const json::Json* found = member(value, key);
  return found != nullptr && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

}  // namespace orlumi::ai
