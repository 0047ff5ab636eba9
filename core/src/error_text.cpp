#include "orlumi/core/error_text.hpp"

namespace orlumi {

static bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::string shorten_quoted(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) {
    return std::string(text);
  }
  std::size_t cut = limit;
  // Back to the start of the character the limit falls in (a sequence is at
  // most four bytes, so invalid input cannot make this run far).
  for (int step = 0; step < 3 && cut > 0 && is_continuation(text[cut]); ++step) {
    --cut;
  }
  return std::string(text.substr(0, cut)) + "\u2026";
}

std::string reader_error_text(std::string_view what) {
  // "[json.exception.parse_error.101] parse error at line 1, ...": the tag
  // means nothing to a user.
  if (what.starts_with('[')) {
    if (const auto close = what.find("] "); close != std::string_view::npos) {
      what.remove_prefix(close + 2);
    }
  }
  // The reader quotes a token of the input in two forms: "...; last read:
  // '<token>'" (closed by "'" and maybe "; expected <token kind>", and kinds
  // never hold "'; expected ") and "number overflow parsing '<token>'".
  static constexpr std::string_view kQuoteStarts[] = {"last read: '", "number overflow parsing '"};
  std::string message;
  std::size_t token_start = std::string_view::npos;
  for (const std::string_view start : kQuoteStarts) {
    if (const auto quoted = what.find(start); quoted != std::string_view::npos) {
      token_start = quoted + start.size();
      break;
    }
  }
  if (token_start != std::string_view::npos) {
    std::size_t token_end = what.rfind("'; expected ");
    if (token_end == std::string_view::npos || token_end < token_start) {
      token_end = what.ends_with('\'') ? what.size() - 1 : what.size();
    }
    message = std::string(what.substr(0, token_start)) +
              shorten_quoted(what.substr(token_start, token_end - token_start)) + std::string(what.substr(token_end));
  } else {
    message = std::string(what);
  }
  if (message.size() > kErrorTextLimit) {
    message = shorten_quoted(message, kErrorTextLimit);
  }
  return message;
}

}  // namespace orlumi
