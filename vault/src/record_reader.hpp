#pragma once
// Reading the fields of the vault's JSON records (the manifest and the legacy
// manifest) with the reader's messages.

#include <cstdint>
#include <string>
#include <string_view>

#include "orlumi/core/expected.hpp"
#include "orlumi/core/json.hpp"

namespace orlumi::vault::detail {

using json::Json;

/// Reads the required fields of one JSON record; the first missing key or
/// wrong type is remembered as the reader's message and stops the record.
class RecordReader {
 public:
  explicit RecordReader(const Json& object) : m_object(object) {}

  /// The value of a required key; null (and the record failed) when missing.
  const Json* field(std::string_view key) {
    if (m_failed) {
      return nullptr;
    }
    const auto found = m_object.find(std::string(key));
    if (found == m_object.end()) {
      fail("missing field `" + std::string(key) + "`");
      return nullptr;
    }
    return &*found;
  }

  /// A required unsigned 32-bit number.
  std::uint32_t u32(std::string_view key) {
    const Json* value = field(key);
    if (value == nullptr) {
      return 0;
    }
    if (value->is_number_unsigned() && value->get<std::uint64_t>() <= 0xFFFFFFFFU) {
      return static_cast<std::uint32_t>(value->get<std::uint64_t>());
    }
    if (value->is_number_integer()) {
      fail("invalid value: " + json::type_name(*value) + ", expected u32");
    } else {
      fail(json::invalid_type(*value, "u32"));
    }
    return 0;
  }

  /// A required string.
  std::string string(std::string_view key) {
    const Json* value = field(key);
    if (value == nullptr) {
      return {};
    }
    if (!value->is_string()) {
      fail(json::invalid_type(*value, "a string"));
      return {};
    }
    return value->get<std::string>();
  }

  /// Fails the record with this message, unless it failed already.
  void fail(std::string message) {
    if (!m_failed) {
      m_failed = true;
      m_message = std::move(message);
    }
  }
  bool failed() const { return m_failed; }
  std::string message() const { return m_message; }

 private:
  const Json& m_object;
  bool m_failed = false;
  std::string m_message;
};

/// One JSON object read strictly (no repeated key, nothing but white space
/// after it); anything else is "invalid type: ..., expected struct NAME".
inline Expected<Json> parse_record(std::string_view text, std::string_view record_name) {
  auto parsed = json::parse_strict(text);
  if (!parsed) {
    return parsed;
  }
  if (!parsed->is_object()) {
    return unexpected(json::invalid_type(*parsed, "struct " + std::string(record_name)));
  }
  return parsed;
}

}  // namespace orlumi::vault::detail
