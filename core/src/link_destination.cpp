/*
 * Reads a link destination written between angle brackets and gives back its plain text.
 * bracketed_destination only finds the span and leaves its backslashes in place; text() removes
 * them later.
 */
#include "orlumi/core/link_destination.hpp"

#include "lines.hpp"

namespace orlumi::core::links {

std::string Destination::text() const {
  if (!bracketed) {
    return std::string(written);
  }
  std::string out;
  out.reserve(written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '\\' && i + 1 < written.size() && detail::is_ascii_punctuation(written[i + 1])) {
      ++i;
    }
    out += written[i];
  }
  return out;
}

std::optional<Destination> bracketed_destination(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    switch (text[i]) {
      case '>': return Destination{text.substr(open + 1, i - open - 1), true, i + 1};
      case '<':
      case '\n':
      case '\r': return std::nullopt;
      case '\\':
        // Stepping over the escaped character keeps "\>" from closing: "<a\>b>" yields the written
        // form "a\>b" and the text "a>b".
        if (i + 1 < text.size() && detail::is_ascii_punctuation(text[i + 1])) {
          ++i;
        }
        break;
      default: break;
    }
  }
  return std::nullopt;
}

}  // namespace orlumi::core::links
