// JSON text of a value, byte for byte what the library's own compact dump
// writes (UTF-8 kept, invalid UTF-8 replaced), but with strings copied
// sixteen bytes at a time: answers carry whole notes and rendered
// pages, and the library looks at every byte through a decoder.
#include "orlumi/core/json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "orlumi/core/unicode.hpp"
#include "orlumi/core/byte_scan.hpp"

namespace orlumi::json {

namespace {

namespace scan = unicode::scan;

// The library's own text of a value that this writer does not spell itself.
void append_as_library(std::string& out, const Json& value) {
  out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The escape of a byte below 0x20.
void append_control_escape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u00";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Appends the escaped characters of `text`; false, with `out` as it was, when
// the text is not UTF-8.
bool append_body(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.reserve(start + text.size() + text.size() / 8 + 2);
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* plain = p;
  while (p < end) {
    // Skip stretches with no byte below 0x20, no quote, no backslash and nothing outside ASCII.
    p = scan::skip_plain(p, end, [](scan::Bytes16 bytes) {
      return (bytes < scan::splat16(0x20)) | (bytes == scan::splat16('"')) | (bytes == scan::splat16('\\')) |
             (bytes >= scan::splat16(0x80));
    });
    if (p == end) {
      break;
    }
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x80) {
      const std::size_t length = scan::sequence_length(p, static_cast<std::size_t>(end - p));
      if (length == 0) {
        out.resize(start);
        return false;
      }
      p += length;
    } else if (byte == '"' || byte == '\\') {
      // A backslash before it; the byte itself starts the next plain stretch.
      out.append(plain, p);
      out += '\\';
      plain = p++;
    } else if (byte < 0x20) {
      out.append(plain, p);
      append_control_escape(out, byte);
      plain = ++p;
    } else {
      ++p;
    }
  }
  out.append(plain, end);
  return true;
}

// True when no byte of `text` needs an escape or lies outside ASCII.
bool is_plain_ascii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\') {
      return false;
    }
  }
  return true;
}

// The subtype that marks a binary value as pre-written JSON text ("JSON").
// Binary values from requests carry no subtype, so none is taken for text.
constexpr std::uint64_t kPrewritten = 0x4A534F4E;

bool is_prewritten(const Json& value) {
  const auto& bytes = value.get_binary();
  return bytes.has_subtype() && bytes.subtype() == kPrewritten;
}

std::string_view bytes_of(const Json& value) {
  const auto& bytes = value.get_binary();
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

template <typename Integer>
void append_number(std::string& out, Integer value) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

// Strings longer than this are handed to a sink in pieces of about this size.
constexpr std::size_t kPiece = 1 << 20;

// Writes values onto a buffer that, with a sink, is handed over and emptied
// whenever it grows past a piece.
class Writer {
 public:
  explicit Writer(const TextSink* sink) : m_sink(sink) {}

  void value(const Json& value) {
    switch (value.type()) {
      case Json::value_t::null:
        m_out += "null";
        return;
      case Json::value_t::boolean:
        m_out += value.get_ref<const Json::boolean_t&>() ? "true" : "false";
        return;
      case Json::value_t::number_integer:
        append_number(m_out, value.get_ref<const Json::number_integer_t&>());
        return;
      case Json::value_t::number_unsigned:
        append_number(m_out, value.get_ref<const Json::number_unsigned_t&>());
        return;
      case Json::value_t::string:
        string(value.get_ref<const std::string&>());
        return;
      case Json::value_t::array: {
        m_out += '[';
        bool first = true;
        for (const Json& element : value.get_ref<const Json::array_t&>()) {
          if (!first) {
            m_out += ',';
          }
          first = false;
          this->value(element);
          flush_when_full();
        }
        m_out += ']';
        return;
      }
      case Json::value_t::object: {
        m_out += '{';
        bool first = true;
        for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
          if (!first) {
            m_out += ',';
          }
          first = false;
          string(key);
          m_out += ':';
          this->value(member);
          flush_when_full();
        }
        m_out += '}';
        return;
      }
      case Json::value_t::binary:
        if (is_prewritten(value)) {
          prewritten(bytes_of(value));
          return;
        }
        append_as_library(m_out, value);
        return;
      case Json::value_t::number_float:
        append_float(m_out, value.get_ref<const Json::number_float_t&>());
        return;
      case Json::value_t::discarded:
        append_as_library(m_out, value);
        return;
    }
  }

  std::string& text() { return m_out; }

  void flush() {
    if (m_sink != nullptr && !m_out.empty()) {
      (*m_sink)(m_out);
      m_out.clear();
    }
  }

 private:
  void string(const std::string& text) {
    if (m_sink != nullptr && text.size() > kPiece && unicode::is_valid_utf8(text)) {
      // Piece by piece, each cut on a character boundary: the text is never held whole.
      m_out += '"';
      for (std::size_t at = 0; at < text.size();) {
        std::size_t cut = std::min(text.size(), at + kPiece);
        while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
          --cut;
        }
        append_body(m_out, std::string_view(text).substr(at, cut - at));
        flush();
        at = cut;
      }
      m_out += '"';
      return;
    }
    append_string(m_out, text);
  }

  // Text already written is handed on as it stands: to a sink without a copy.
  void prewritten(std::string_view text) {
    if (m_sink == nullptr) {
      m_out += text;
      return;
    }
    flush();
    (*m_sink)(text);
  }

  void flush_when_full() {
    if (m_out.size() >= kPiece) {
      flush();
    }
  }

  const TextSink* m_sink;
  std::string m_out;
};

}  // namespace

void append_string(std::string& out, std::string_view text) {
  if (text.size() < 16 && is_plain_ascii(text)) {
    // Keys and short values, the most of an answer's strings, need no scan.
    out += '"';
    out += text;
    out += '"';
    return;
  }
  const std::size_t start = out.size();
  out += '"';
  if (!append_body(out, text)) {
    // Invalid UTF-8: the library's replacement rules decide the text.
    out.resize(start);
    append_as_library(out, Json(text));
    return;
  }
  out += '"';
}

void append_integer(std::string& out, std::uint64_t value) { append_number(out, value); }

void append_float(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // The shortest form that reads back as the same number, by the function the
  // library's own writer calls.
  char digits[64];
  out.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, value));
}

Json prewritten(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return Json::binary(Json::binary_t::container_type(bytes, bytes + text.size()), kPrewritten);
}

std::string to_text(const Json& value) {
  Writer writer(nullptr);
  writer.value(value);
  return std::move(writer.text());
}

void write_text(const Json& value, const TextSink& sink) {
  Writer writer(&sink);
  writer.value(value);
  writer.flush();
}

}  // namespace orlumi::json
