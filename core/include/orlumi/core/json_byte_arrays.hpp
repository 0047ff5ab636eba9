#pragma once
// Long arrays of byte values read apart from the rest of a JSON text. A
// recording crosses to the back end as an array of its bytes: a 5 MB clip is
// about 19 MB of digits and commas, which the library's reader would take
// token by token. Those arrays are read here in one tight pass straight into
// bytes and emptied (`[]`) in a copy of the text, which the reader then
// parses quickly; its callbacks put the bytes back in place by the order in
// which arrays are opened.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlumi::json {

/// The bytes of one array taken out, and its place among all arrays of the
/// text in the order of their opening brackets, counted from 0.
struct ByteArray {
  std::size_t ordinal = 0;
  std::vector<std::uint8_t> bytes;
};

/// A JSON text with its long byte arrays emptied, and their bytes.
struct ByteArrays {
  std::string text;
  std::vector<ByteArray> arrays;  ///< by ordinal
};

/// Takes out every array of at least `min_elements` elements that are all
/// integers 0 to 255 written plainly: digits without sign, fraction, exponent
/// or leading zero, with any JSON whitespace around them. Every other array
/// stays for the reader as it stands, so a value it refuses (256, -1, 1.5,
/// 1e2, a string) is refused in its own words. Nothing when no array was
/// taken, or when a string literal has no closing quote. The emptied text
/// keeps everything but the taken elements, so it nests and parses exactly
/// as the original does.
std::optional<ByteArrays> take_byte_arrays(std::string_view text, std::size_t min_elements);

}  // namespace orlumi::json
