#pragma once
// JSON reading shared by the libraries: nlohmann-json wrapped so that no
// exception leaves a library, plus the strict reading that settings and
// manifests need (one value, nothing but whitespace after it, no repeated key).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "orlumi/core/expected.hpp"

namespace orlumi::json {

/// Objects keep their keys in insertion order: records cross the interface
/// with their keys in a fixed order.
using Json = nlohmann::ordered_json;

/// How deeply arrays and objects may nest in text any reader accepts. Growing
/// an object copies its members recursively, so unbounded nesting from a file
/// or a peer could overflow the stack; no record of ours comes near the limit.
inline constexpr int kMaxDepth = 128;

/// Refuses text nesting deeper than `kMaxDepth` ("recursion limit exceeded at
/// line L column C"), without reading it. Malformed text is left to the reader.
Expected<void> check_depth(std::string_view text);

/// The text with every `\u` escape of an unpaired UTF-16 surrogate written as
/// `\ufffd` (same length, so positions in error texts stay), or nullopt when
/// there is none. The page's JSON writer escapes a lone surrogate, which a cut
/// at a fixed length can leave in text; every reader of ours reads it as
/// U+FFFD instead of refusing the whole value.
std::optional<std::string> mend_lone_surrogates(std::string_view text);

/// A reader's callback for every value, key and bracket it meets.
using ParseCallback = Json::parser_callback_t;

/// Parses one JSON value; a repeated key in an object keeps the last value.
Expected<Json> parse(std::string_view text);

/// Parses one JSON value, calling `callback` as the library's reader does.
Expected<Json> parse_with(std::string_view text, const ParseCallback& callback);

/// Parses one JSON value, refusing any object that repeats a key
/// ("duplicate field `name`"). Only whitespace may follow the value.
Expected<Json> parse_strict(std::string_view text);

/// Compact JSON text, UTF-8 as is; an invalid UTF-8 sequence inside a string
/// becomes U+FFFD instead of failing.
std::string to_text(const Json& value);

/// Appends `text` as a string literal, byte for byte as `to_text` writes a
/// string value. With `append_integer` and plain punctuation, an answer of
/// thousands of small records is written as text directly, without building
/// its tree first.
void append_string(std::string& out, std::string_view text);

/// Appends an integer as `to_text` writes it.
void append_integer(std::string& out, std::uint64_t value);

/// Appends a floating-point number as `to_text` writes it (null when it is
/// not finite).
void append_float(std::string& out, double value);

/// A value standing for JSON text already written (with the functions
/// above): `to_text` and `write_text` put the text in its place as it stands.
/// It is only for handing an answer to a shell; nothing reads inside it.
Json prewritten(std::string_view text);

/// Receives JSON text piece by piece, in order.
using TextSink = std::function<void(std::string_view piece)>;

/// Hands `to_text(value)` to `sink` in pieces of about a megabyte, so that an
/// answer carrying a whole note or page is never held whole a second time.
void write_text(const Json& value, const TextSink& sink);

/// How error texts name a value that was found: "null", "integer `256`",
/// "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string type_name(const Json& value);

/// "invalid type: <found>, expected <expected>", the reader's type message.
std::string invalid_type(const Json& found, std::string_view expected);

}  // namespace orlumi::json
