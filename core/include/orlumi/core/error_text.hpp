#pragma once
// Error texts that quote outside input stay short: a request or a file may
// hold a string of any length, and an error line that repeats it whole could
// be as large as the input itself.

#include <cstddef>
#include <string>
#include <string_view>

namespace orlumi {

/// The most bytes of outside text an error message quotes.
inline constexpr std::size_t kQuotedTextLimit = 64;
/// The most bytes a reader's error message keeps in all.
inline constexpr std::size_t kErrorTextLimit = 400;

/// `text` itself when it has at most `limit` bytes; otherwise its first bytes,
/// cut before a character that would not fit, followed by "…".
std::string shorten_quoted(std::string_view text, std::size_t limit = kQuotedTextLimit);

/// The text of a JSON reader's error (nlohmann-json's `what()`): without the
/// library's bracketed tag, the token of the input it quotes (after "last
/// read: '", or the number after "number overflow parsing '") shortened, and
/// no longer than `kErrorTextLimit` in all.
std::string reader_error_text(std::string_view what);

}  // namespace orlumi
