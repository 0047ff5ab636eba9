#pragma once
// Parsing a shell's request text: `{"cmd": ..., "args": {...}, ...}`.
//
// Byte arrays arrive as JSON arrays of numbers (a 5 MB recording is about
// 19 MB of text). An argument whose value is a non-empty array of integers
// 0..255 is kept as one compact byte string instead of millions of JSON
// nodes; the argument decoder turns it back into an array for every getter
// but `bytes`, so decoding and its error texts are unchanged. A long one is
// read straight into bytes before the JSON reader sees the rest of the text.

#include <string_view>

#include "orlumi/core/expected.hpp"
#include "orlumi/core/json.hpp"

namespace orlumi::commands {

/// Parses one request object; repeated keys keep the last value. Only
/// whitespace may follow it.
Expected<json::Json> parse_request(std::string_view text);

}  // namespace orlumi::commands
