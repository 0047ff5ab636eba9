#include "orlumi/commands/request.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orlumi/core/error_text.hpp"
#include "orlumi/core/json_byte_arrays.hpp"
#include "orlumi/core/json_long_strings.hpp"

namespace orlumi::commands {

using json::Json;

namespace {

// A literal this long is decoded apart from the library's reader (see
// json_long_strings.hpp): notes and pages, not names and paths.
constexpr std::size_t kLongString = 4096;
// An array this long is read apart too (see json_byte_arrays.hpp): a clip or
// a file's bytes, not a list of a record's numbers.
constexpr std::size_t kLongByteArray = 1024;

// What was read apart from the library's reader before it parses the rest.
struct Taken {
  std::vector<json::LongString> strings;
  std::vector<json::ByteArray> arrays;
};

// Builds the document like the library's own DOM parser, except that an
// array directly under the "args" object collects its elements as bytes for
// as long as every element is an integer 0..255, and that string literals
// and byte arrays taken out of the text beforehand get their values back.
class RequestBuilder final : public nlohmann::json_sax<Json> {
 public:
  explicit RequestBuilder(Taken taken = {}) : m_taken(std::move(taken)) {}

  Json root;
  std::string error;

  bool null() override { return add(Json(nullptr)); }
  bool boolean(bool value) override { return add(Json(value)); }
  bool number_integer(number_integer_t value) override { return add(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override {
    if (m_collecting && value <= 255) {
      m_bytes.push_back(static_cast<std::uint8_t>(value));
      return true;
    }
    return add(Json(value));
  }
  bool number_float(number_float_t value, const string_t& /*text*/) override { return add(Json(value)); }
  bool string(string_t& value) override {
    put_back(value);
    return add(Json(std::move(value)));
  }
  bool binary(binary_t& value) override { return add(Json::binary(std::move(value))); }

  bool start_object(std::size_t /*elements*/) override {
    const bool is_args = m_pending_args;
    stop_collecting();
    Json* created = add_container(Json::object());
    if (is_args && m_stack.size() == 2) {
      m_args = created;
    }
    return true;
  }
  bool key(string_t& name) override {
    put_back(name);
    Json& object = *m_stack.back();
    m_member = &object[name];
    m_pending_args = m_stack.size() == 1 && name == "args";
    return true;
  }
  bool end_object() override {
    if (m_stack.back() == m_args) {
      m_args = nullptr;  // later members of the request may move it
    }
    m_stack.pop_back();
    return true;
  }
  bool start_array(std::size_t /*elements*/) override {
    const bool argument = m_args != nullptr && !m_stack.empty() && m_stack.back() == m_args;
    stop_collecting();
    add_container(Json::array());
    m_pending_args = false;
    // A taken array stands emptied in the text: its bytes come back at its end.
    if (m_next_array < m_taken.arrays.size() && m_taken.arrays[m_next_array].ordinal == m_arrays) {
      m_bytes = std::move(m_taken.arrays[m_next_array++].bytes);
      m_collecting = true;
      m_filling = !argument;
    } else if (argument) {
      m_collecting = true;
      m_bytes.clear();
    }
    ++m_arrays;
    return true;
  }
  bool end_array() override {
    if (m_filling) {
      m_filling = false;
      stop_collecting();  // not an argument: ordinary elements
    } else if (m_collecting && !m_bytes.empty()) {
      *m_stack.back() = Json::binary(std::move(m_bytes));
    }
    m_collecting = false;
    m_bytes = {};
    m_stack.pop_back();
    return true;
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& failure) override {
    error = failure.what();
    return false;
  }

 private:
  // Every literal of the text arrives here in order, keys included; one that
  // was taken out arrives empty and gets its value.
  void put_back(string_t& value) {
    if (m_next_string < m_taken.strings.size() && m_taken.strings[m_next_string].ordinal == m_literals) {
      value = std::move(m_taken.strings[m_next_string++].value);
    }
    ++m_literals;
  }

  // An element that is not a byte ends collecting: what was collected so far
  // becomes ordinary elements again.
  void stop_collecting() {
    if (!m_collecting) {
      return;
    }
    m_collecting = false;
    Json& array = *m_stack.back();
    for (const std::uint8_t byte : m_bytes) {
      array.push_back(Json(static_cast<std::uint64_t>(byte)));
    }
    m_bytes = {};
  }

  Json* place(Json value) {
    m_pending_args = false;
    if (m_stack.empty()) {
      root = std::move(value);
      return &root;
    }
    Json& parent = *m_stack.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    *m_member = std::move(value);
    return m_member;
  }
  bool add(Json value) {
    stop_collecting();
    place(std::move(value));
    return true;
  }
  Json* add_container(Json value) {
    Json* placed = place(std::move(value));
    m_stack.push_back(placed);
    return placed;
  }

  std::vector<Json*> m_stack;
  Json* m_member = nullptr;
  Json* m_args = nullptr;
  bool m_pending_args = false;
  bool m_collecting = false;
  bool m_filling = false;
  std::vector<std::uint8_t> m_bytes;
  Taken m_taken;
  std::size_t m_next_string = 0;
  std::size_t m_literals = 0;
  std::size_t m_next_array = 0;
  std::size_t m_arrays = 0;
};

// Parses with the builder; the reader's message (without its tag) on failure.
Expected<Json> build(std::string_view text, RequestBuilder& builder) {
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const Json::exception& failure) {
    builder.error = failure.what();
  }
  if (!parsed) {
    return unexpected(builder.error.empty() ? std::string("invalid JSON") : reader_error_text(builder.error));
  }
  return std::move(builder.root);
}

}  // namespace

Expected<Json> parse_request(std::string_view input) {
  // A lone surrogate escape (a cut through an emoji) reads as U+FFFD rather
  // than refusing the whole request.
  const std::optional<std::string> mended = json::mend_lone_surrogates(input);
  const std::string_view text = mended ? std::string_view(*mended) : input;
  auto strings = json::take_long_strings(text, kLongString);
  const std::string_view rest = strings ? std::string_view(strings->text) : text;
  auto arrays = json::take_byte_arrays(rest, kLongByteArray);
  if (strings || arrays) {
    // The emptied text nests and fails as the original does; any failure is
    // reported from the original, whose columns the message must give.
    const std::string_view emptied = arrays ? std::string_view(arrays->text) : rest;
    if (json::check_depth(emptied)) {
      Taken taken;
      if (strings) {
        taken.strings = std::move(strings->strings);
      }
      if (arrays) {
        taken.arrays = std::move(arrays->arrays);
      }
      RequestBuilder builder(std::move(taken));
      if (auto value = build(emptied, builder)) {
        return value;
      }
    }
  }
  if (auto depth = json::check_depth(text); !depth) {
    return unexpected(std::move(depth).error());
  }
  RequestBuilder builder;
  return build(text, builder);
}

}  // namespace orlumi::commands
