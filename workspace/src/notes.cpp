#include "orlumi/workspace/notes.hpp"

#include <cstring>

#include "orlumi/core/unicode.hpp"

namespace orlumi::workspace {

bool is_encrypted_text(std::string_view text) { return text.starts_with(kEncryptedMarker); }

std::string_view first_chars(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t offset = 0; offset < text.size(); ++offset) {
    if ((static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80) {
      if (seen == count) {
        return text.substr(0, offset);
      }
      ++seen;
    }
  }
  return text;
}

// Calls `visit` with each line of the text: split at "\n", without the "\n"
// and a "\r" just before it. Stops early when `visit` returns false.
template <typename Visit>
static void for_each_line(std::string_view text, Visit&& visit) {
  std::size_t start = 0;
  while (start < text.size()) {
    const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
    const std::size_t end = found == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    std::string_view line = text.substr(start, end - start);
    if (found != nullptr && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (!visit(line)) {
      return;
    }
    start = end + 1;
  }
}

static std::string clean_excerpt(std::string_view line) {
  const auto first_kept = line.find_first_not_of(" \t#*+->");
  if (first_kept == std::string_view::npos) {
    return {};
  }
  std::string cleaned;
  cleaned.reserve(line.size() - first_kept);
  for (const char c : line.substr(first_kept)) {
    if (c != '#' && c != '*' && c != '_' && c != '`') {
      cleaned += c;
    }
  }
  return std::string(unicode::trim(first_chars(cleaned, kExcerptChars)));
}

NoteSummary summarize(std::string_view text, std::string_view fallback_title) {
  NoteSummary summary;
  bool title_found = false;
  bool excerpt_found = false;
  bool first_line = true;
  bool in_front_matter = false;
  for_each_line(text, [&](std::string_view raw_line) {
    const std::string_view line = unicode::trim(raw_line);
    if (first_line) {
      first_line = false;
      if (line == "---") {
        in_front_matter = true;
        return true;
      }
    }
    if (in_front_matter) {
      in_front_matter = line != "---" && line != "...";
      return true;
    }
    if (line.empty()) {
      return true;
    }
    if (!title_found && line.starts_with("# ")) {
      const std::string_view rest = unicode::trim(line.substr(2));
      if (!rest.empty()) {
        summary.title = std::string(rest);
        title_found = true;
      }
    } else if (!excerpt_found && !line.starts_with('#')) {
      summary.excerpt = clean_excerpt(line);
      excerpt_found = !summary.excerpt.empty();
    }
    return !(title_found && excerpt_found);
  });
  if (!title_found) {
    summary.title = std::string(fallback_title);
  }
  return summary;
}

static bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text without leading White_Space; the ASCII case without decoding.
static std::string_view skip_white_space(std::string_view text) {
  std::size_t offset = 0;
  while (offset < text.size() && is_ascii_space(text[offset])) {
    ++offset;
  }
  if (offset < text.size() && static_cast<unsigned char>(text[offset]) >= 0x80) {
    return unicode::trim_start(text.substr(offset));
  }
  return text.substr(offset);
}

static bool starts_with_white_space(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  if (static_cast<unsigned char>(text.front()) < 0x80) {
    return is_ascii_space(text.front());
  }
  std::size_t length = 0;
  return unicode::is_white_space(unicode::decode_at(text, 0, length));
}

TaskCounts count_tasks(std::string_view text) {
  TaskCounts counts;
  for_each_line(text, [&](std::string_view line) {
    line = skip_white_space(line);
    if (line.size() < 2 || (line[0] != '-' && line[0] != '*' && line[0] != '+') || line[1] != ' ') {
      return true;
    }
    line = skip_white_space(line.substr(2));
    if (line.size() < 3 || line[0] != '[' || line[2] != ']') {
      return true;
    }
    const char mark = line[1];
    if (mark != ' ' && mark != 'x' && mark != 'X') {
      return true;
    }
    const std::string_view after = line.substr(3);
    if (!after.empty() && !starts_with_white_space(after)) {
      return true;
    }
    ++counts.total;
    if (mark != ' ') {
      ++counts.done;
    }
    return true;
  });
  return counts;
}

}  // namespace orlumi::workspace
