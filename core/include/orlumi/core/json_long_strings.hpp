#pragma once
// Long string literals of a JSON text read apart from the rest. The library's
// reader looks at every byte of a string through a decoder; a request that
// carries a whole note spends most of its parse there. The literals that are
// long are decoded here, a word at a time, and emptied in a copy of the text
// that the reader then parses quickly; the reader's callbacks put the decoded
// values back in place by the order in which literals are met.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlumi::json {

/// One decoded literal and its place among all string literals of the text
/// (object keys included), counted from 0.
struct LongString {
  std::size_t ordinal = 0;
  std::string value;
};

/// A JSON text with its long literals emptied, and their values.
struct LongStrings {
  std::string text;
  std::vector<LongString> strings;  ///< by ordinal
};

/// Takes out every string literal of at least `min_bytes` bytes between its
/// quotes. Nothing when there is none, or when one of them is not a literal
/// the reader would accept as it stands (a control character, a bad escape,
/// a lone surrogate, invalid UTF-8, no closing quote): the reader then reads
/// the text itself and reports the fault in its own words. The emptied text
/// keeps everything outside the long literals, so it fails to parse exactly
/// when the original does (only the columns of an error may differ).
std::optional<LongStrings> take_long_strings(std::string_view text, std::size_t min_bytes);

}  // namespace orlumi::json
