/*
 * Keeps one path waiting for the interface, filled from the launch arguments or from open-document
 * URLs. Both ways end in replace_pending, which overwrites what was there, and take_pending_open
 * empties the slot. Each access takes the lock; when it is poisoned, a store does nothing.
 */
#include "orlumi/commands/pending.hpp"

#include "orlumi/core/unicode.hpp"

namespace orlumi::commands {

bool is_note_argument(std::string_view argument) {
  const std::string lower = unicode::to_lower(argument);
  return (lower.size() >= 3 && lower.ends_with(".md")) || (lower.size() >= 9 && lower.ends_with(".markdown"));
}

static void replace_pending(PendingOpen& pending, std::string path) {
  auto guard = pending.path.lock();
  if (guard) {
    **guard = std::move(path);
  }
}

void setup_hook(PendingOpen& pending, const std::vector<std::string>& arguments) {
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    if (is_note_argument(arguments[index])) {
      replace_pending(pending, arguments[index]);
      return;
    }
  }
}

std::optional<std::string> take_pending_open(PendingOpen& pending) {
  auto guard = pending.path.lock();
  if (!guard) {
    return std::nullopt;
  }
  // Reading and clearing happen under one lock, so two callers cannot both get the same path.
  return std::exchange(**guard, std::nullopt);
}

static int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a trailing %4 is copied unchanged. Decoded bytes
    // are not scanned again: %2541 gives %41.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

static bool equals_ascii_case_insensitive(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> file_url_to_path(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || !equals_ascii_case_insensitive(url.substr(0, colon), "file")) {
    return std::nullopt;
  }
  std::string_view rest = url.substr(colon + 1);
  // The path ends where a query or a fragment begins.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (!rest.starts_with("//")) {
    return std::nullopt;  // no authority: not a URL with a path we can place
  }
  rest.remove_prefix(2);
  const auto slash = rest.find('/');
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !equals_ascii_case_insensitive(host, "localhost")) {
    return std::nullopt;
  }
  if (slash == std::string_view::npos) {
    return std::nullopt;
  }
  std::string path;
  std::string_view segments = rest.substr(slash + 1);
  for (;;) {
    const auto next = segments.find('/');
    // Each segment gets its slash in front, even an empty one, so double and trailing slashes are
    // kept.
    path += '/';
    path += percent_decode(segments.substr(0, next));
    if (next == std::string_view::npos) {
      break;
    }
    segments.remove_prefix(next + 1);
  }
  // Escapes can form any bytes, so the conversion to valid UTF-8 has to follow the decoding.
  return unicode::to_valid_utf8(path);
}

void handle_open_request(PendingOpen& pending, const std::vector<std::string>& urls,
                         const std::function<void(const std::string& path)>& emit_open_file) {
  for (const std::string& url : urls) {
    auto path = file_url_to_path(url);
    if (!path) {
      continue;
    }
    // Stored before it is announced, and with the lock released again, so the receiver may call
    // take_pending_open at once. If nothing is collected between two URLs, the later path replaces
    // the earlier one, though both are announced.
    replace_pending(pending, *path);
    if (emit_open_file) {
      emit_open_file(*path);
    }
  }
}

}  // namespace orlumi::commands
