#include "orlumi/workspace/notes.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "orlumi/core/byte_scan.hpp"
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
  cleaned.reserve(std::min(line.size() - first_kept, 4 * kExcerptChars));
  // Only the first characters are kept, so the cleaning stops once it has them.
  std::size_t characters = 0;
  for (const char c : line.substr(first_kept)) {
    if (c == '#' || c == '*' || c == '_' || c == '`') {
      continue;
    }
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && characters++ == kExcerptChars) {
      break;
    }
    cleaned += c;
  }
  return std::string(unicode::trim(cleaned));
}

NoteSummary summarize(std::string_view text, std::string_view fallback_title) {
  NoteSummary summary;
  bool title_found = false;
  bool excerpt_found = false;
  bool first_line = true;
  bool in_front_matter = false;
  // The first line, which may open front matter or be the title, begins after a byte-order mark.
  for_each_line(unicode::without_byte_order_mark(text), [&](std::string_view raw_line) {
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

// Whether a line is a task item: unchecked (false), checked (true), or none.
static std::optional<bool> task_of(std::string_view line) {
  line = skip_white_space(line);
  if (line.size() < 2 || (line[0] != '-' && line[0] != '*' && line[0] != '+') || line[1] != ' ') {
    return std::nullopt;
  }
  line = skip_white_space(line.substr(2));
  if (line.size() < 3 || line[0] != '[' || line[2] != ']') {
    return std::nullopt;
  }
  const char mark = line[1];
  if (mark != ' ' && mark != 'x' && mark != 'X') {
    return std::nullopt;
  }
  const std::string_view after = line.substr(3);
  if (!after.empty() && !starts_with_white_space(after)) {
    return std::nullopt;
  }
  return mark != ' ';
}

// Where the next "[ ]", "[x]" or "[X]" starts at or after `from`; npos when none does.
static std::size_t next_box(std::string_view text, std::size_t from) {
  namespace scan = unicode::scan;
  const auto is_box = [&](std::size_t at) {
    const char mark = text[at + 1];
    return text[at] == '[' && text[at + 2] == ']' && (mark == ' ' || mark == 'x' || mark == 'X');
  };
  std::size_t at = from;
  for (; at + 18 <= text.size(); at += 16) {
    const scan::Bytes16 opens = scan::load16(text.data() + at);
    const scan::Bytes16 marks = scan::load16(text.data() + at + 1) | scan::splat16(0x20);
    const scan::Bytes16 closes = scan::load16(text.data() + at + 2);
    // Setting bit 0x20 leaves a space a space and makes "X" an "x"; only those two then pass.
    const std::size_t lane = scan::first_lane((opens == scan::splat16('[')) & (closes == scan::splat16(']')) &
                                              ((marks == scan::splat16(' ')) | (marks == scan::splat16('x'))));
    if (lane < 16) {
      return at + lane;
    }
  }
  for (; at + 3 <= text.size(); ++at) {
    if (is_box(at)) {
      return at;
    }
  }
  return std::string_view::npos;
}

TaskCounts count_tasks(std::string_view text) {
  // Every task line holds a box, "[ ]", "[x]" or "[X]": only the lines of such
  // boxes are judged, each once, instead of every line of the note.
  TaskCounts counts;
  // A byte-order mark is not on the first line, which may be a task.
  text = unicode::without_byte_order_mark(text);
  std::size_t judged_to = 0;  // the end of the last line judged
  for (std::size_t open = next_box(text, 0); open != std::string_view::npos; open = next_box(text, open + 1)) {
    if (open < judged_to) {
      continue;
    }
    const std::size_t feed_before = text.rfind('\n', open);
    const std::size_t start = feed_before == std::string_view::npos ? 0 : feed_before + 1;
    const std::size_t feed = text.find('\n', open);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    std::string_view line = text.substr(start, end - start);
    if (feed != std::string_view::npos && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (const auto checked = task_of(line)) {
      ++counts.total;
      counts.done += *checked ? 1U : 0U;
    }
    judged_to = end;
  }
  return counts;
}

}  // namespace orlumi::workspace
