#pragma once
// The Unicode rules every library shares: White_Space tests and trims, full
// lower-casing, and UTF-8 validation. Texts are UTF-8 bytes in std::string.

#include <cstddef>
#include <string>
#include <string_view>

namespace orlumi::unicode {

/// True when the code point has the Unicode White_Space property.
bool is_white_space(char32_t code_point);

/// The text without leading and trailing White_Space code points.
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);

/// Full (context-free, locale-independent) Unicode lower-casing; "İ" becomes "i̇".
/// Invalid UTF-8 sequences are kept as U+FFFD.
std::string to_lower(std::string_view text);

/// True when the bytes are well-formed UTF-8 (runs of ASCII are skipped
/// eight bytes at a time).
bool is_valid_utf8(std::string_view bytes);

/// True when every byte is ASCII.
bool is_ascii(std::string_view text);

/// Where the ASCII text `lowered` (already lower-case) first occurs in `text`
/// at or after `from` when only the ASCII letters of `text` are lower-cased;
/// npos when it does not. This is where it occurs in `to_lower(text)` too,
/// unless `has_ascii_lowering(text)`: no other character lower-cases into
/// ASCII, so nothing is copied to search case-insensitively.
std::size_t find_ascii_folded(std::string_view text, std::string_view lowered, std::size_t from = 0);

/// True when `text` holds U+0130 or U+212A, the only characters outside
/// ASCII whose lower-case forms hold ASCII letters ("i" with a dot above, "k").
bool has_ascii_lowering(std::string_view text);

/// The bytes decoded as UTF-8, every invalid sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

/// Decodes one code point starting at `offset`; returns U+FFFD and a length of 1
/// for an invalid sequence. `length` receives the number of bytes consumed.
char32_t decode_at(std::string_view text, std::size_t offset, std::size_t& length);

/// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code_point);

/// True for a letter (the Alphabetic property) or a number (general category Nd, Nl or No).
bool is_alphanumeric(char32_t code_point);

/// Appends the full lower-case mapping of one code point, taken on its own (no
/// context: a capital sigma always becomes "σ"); one code point may become several.
void append_lower(std::string& out, char32_t code_point);

/// True when `offset` is 0, the text's length, or the start of a UTF-8 sequence.
bool is_char_boundary(std::string_view text, std::size_t offset);

/// U+FEFF in UTF-8. Editors on Windows often write it at the very start of a
/// file as a byte-order mark; there it is no part of the note's text, and
/// whatever reads a note's text starts after it (a rewrite of the file keeps it).
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// The length of the byte-order mark the text begins with: 3, or 0 without one.
inline std::size_t byte_order_mark_size(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

/// The text after its leading byte-order mark (the text itself without one).
inline std::string_view without_byte_order_mark(std::string_view text) {
  return text.substr(byte_order_mark_size(text));
}

}  // namespace orlumi::unicode
