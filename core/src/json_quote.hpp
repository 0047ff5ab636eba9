#pragma once
// Finding the end of a JSON string literal, shared by the readers that take
// long literals and long byte arrays out of a text before the library reads it.

#include <cstddef>
#include <cstring>
#include <string_view>

namespace orlumi::json::detail {

/// The closing quote of the literal whose content starts at `from`: the first
/// quote after an even run of backslashes; npos when there is none.
inline std::size_t closing_quote(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size();) {
    const void* found = std::memchr(text.data() + at, '"', text.size() - at);
    if (found == nullptr) {
      return std::string_view::npos;
    }
    const auto quote = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    std::size_t backslashes = 0;
    while (quote - backslashes > from && text[quote - backslashes - 1] == '\\') {
      ++backslashes;
    }
    if (backslashes % 2 == 0) {
      return quote;
    }
    at = quote + 1;
  }
  return std::string_view::npos;
}

}  // namespace orlumi::json::detail
