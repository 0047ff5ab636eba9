#include "orlumi/core/meta.hpp"

#include <array>

#include "lines.hpp"
#include "orlumi/core/unicode.hpp"

namespace orlumi::core::meta {

using unicode::trim;
using unicode::trim_end;
using unicode::trim_start;

namespace {

bool is_closing_line(std::string_view line) {
  const std::string_view trimmed = trim_end(line);
  return trimmed == "---" || trimmed == "...";
}

std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && ((value.front() == '\'' && value.back() == '\'') ||
                            (value.front() == '"' && value.back() == '"'))) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::string_view clean_item(std::string_view item) { return trim(unquote(trim(item))); }

constexpr std::array<std::string_view, 7> kManagedKeys = {"tags",   "keywords", "status",   "pin",
                                                          "pinned", "favorite", "favourite"};

// The key of a "key: value" line, trimmed and lower-cased; nothing without ":".
std::optional<std::string> line_key(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  return unicode::to_lower(trim(line.substr(0, colon)));
}

bool is_managed_key(std::string_view key) {
  for (const std::string_view managed : kManagedKeys) {
    if (key == managed) {
      return true;
    }
  }
  return false;
}

bool is_pinned_value(std::string_view value) {
  const std::string lower = unicode::to_lower(unquote(value));
  return lower == "1" || lower == "on" || lower == "yes" || lower == "true";
}

// The lines `parse_meta` reads: those after the first line up to the first
// closing line. This covers a closed block and, as a fallback, an unclosed block
// or one opened by an indented or longer dash line.
std::vector<std::string_view> meta_lines(std::string_view text) {
  text = unicode::without_byte_order_mark(text);
  std::vector<std::string_view> lines;
  const std::size_t first_feed = text.find('\n');
  if (!trim_start(text).starts_with("---") || first_feed == std::string_view::npos) {
    return lines;
  }
  detail::LineCursor cursor(text, first_feed + 1);
  detail::LineSpan line;
  while (cursor.next(line) && !is_closing_line(line.text)) {
    lines.push_back(line.text);
  }
  return lines;
}

}  // namespace

std::optional<FrontMatter> split_front_matter(std::string_view text) {
  // The block opens the note's text, which begins after a byte-order mark.
  const std::size_t start = unicode::byte_order_mark_size(text);
  const std::size_t first_feed = text.find('\n', start);
  if (first_feed == std::string_view::npos || trim_end(text.substr(start, first_feed - start)) != "---") {
    return std::nullopt;
  }
  FrontMatter front;
  detail::LineCursor cursor(text, first_feed + 1);
  detail::LineSpan line;
  while (cursor.next(line)) {
    if (is_closing_line(line.text)) {
      front.body = line.end;
      return front;
    }
    front.lines.emplace_back(line.text);
  }
  return std::nullopt;
}

std::vector<std::string> parse_inline_list(std::string_view value) {
  value = trim(value);
  if (value.size() > 1 && value.front() == '[' && value.back() == ']') {
    value = value.substr(1, value.size() - 2);
  }
  std::vector<std::string> items;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = value.find(',', from);
    const std::string_view item = clean_item(value.substr(from, comma == std::string_view::npos ? value.npos : comma - from));
    if (!item.empty()) {
      items.emplace_back(item);
    }
    if (comma == std::string_view::npos) {
      break;
    }
    from = comma + 1;
  }
  return items;
}

NoteMeta parse_meta(std::string_view text) {
  NoteMeta meta;
  const std::vector<std::string_view> lines = meta_lines(text);
  std::size_t index = 0;
  while (index < lines.size()) {
    const std::string_view line = lines[index++];
    const std::string_view t = trim_start(line);
    if (t.empty() || t.front() == '#') {
      continue;
    }
    const std::optional<std::string> key = line_key(line);
    if (!key) {
      continue;
    }
    const std::string_view value = trim(line.substr(line.find(':') + 1));
    if (*key == "tags" || *key == "keywords") {
      if (!value.empty()) {
        meta.tags = parse_inline_list(value);
        continue;
      }
      // A block list: "- item" lines; any other line ends it and is read normally.
      while (index < lines.size()) {
        const std::string_view item_line = trim_start(lines[index]);
        std::string_view item;
        if (item_line.starts_with("- ")) {
          item = item_line.substr(2);
        } else if (item_line != "-") {
          break;
        }
        ++index;
        item = clean_item(item);
        if (!item.empty()) {
          meta.tags.emplace_back(item);
        }
      }
    } else if (*key == "status") {
      const std::string_view status = trim(unquote(value));
      if (!status.empty()) {
        meta.status = std::string(status);
      }
    } else if (*key == "pin" || *key == "pinned" || *key == "favorite" || *key == "favourite") {
      meta.pinned = is_pinned_value(value);
    }
  }
  return meta;
}

namespace {

bool has_line_break(std::string_view value) { return value.find_first_of("\r\n") != std::string_view::npos; }

// The value between two quote characters.
std::string wrapped(std::string_view value, char quote) {
  std::string out;
  out.reserve(value.size() + 2);
  out += quote;
  out += value;
  out += quote;
  return out;
}

std::string quoted_text(std::string_view value) { return wrapped(value, '"'); }

// The form in which a value is written so that the reader gives it back unchanged:
// as it is, or in apostrophes when the reader would otherwise strip quotes or
// brackets from it.
enum class Field { tag, status };

Expected<std::string> written_form(Field field, std::string_view value) {
  const bool is_list_item = field == Field::tag;
  const std::string_view what = is_list_item ? "tag" : "status";
  if (has_line_break(value)) {
    return unexpected("a " + std::string(what) + " cannot contain a line break");
  }
  if (value.empty()) {
    return unexpected("an empty " + std::string(what) + " cannot be stored");
  }
  if (trim(value) != value) {
    return unexpected(std::string(what) + " " + quoted_text(value) +
                      " cannot be stored: it begins or ends with whitespace");
  }
  if (is_list_item && value.find(',') != std::string_view::npos) {
    return unexpected(std::string(what) + " " + quoted_text(value) + " cannot be stored: it contains a comma");
  }
  const bool brackets = is_list_item && value.find_first_of("[]") != std::string_view::npos;
  const bool quotes = value.front() == '\'' || value.front() == '"' || value.back() == '\'' || value.back() == '"';
  if (brackets || quotes) {
    return wrapped(value, '\'');
  }
  return std::string(value);
}

}  // namespace

Expected<std::string> upsert_front_matter(std::string_view text, const std::vector<std::string>& tags,
                                          const std::optional<std::string>& status, Pinned pinned) {
  std::vector<std::string> new_lines;
  if (!tags.empty()) {
    std::string line = "tags: [";
    for (std::size_t i = 0; i < tags.size(); ++i) {
      ORLUMI_TRY(form, written_form(Field::tag, tags[i]));
      line += i == 0 ? "" : ", ";
      line += form;
    }
    new_lines.push_back(line + "]");
  }
  const bool has_status = status.has_value() && !status->empty();
  if (has_status) {
    ORLUMI_TRY(form, written_form(Field::status, *status));
    new_lines.push_back("status: " + form);
  }
  if (pinned == Pinned::yes) {
    new_lines.emplace_back("pinned: true");
  }

  // A byte-order mark stays in front of the file; the block goes after it.
  std::string out(text.substr(0, unicode::byte_order_mark_size(text)));
  const std::optional<FrontMatter> front = split_front_matter(text);
  if (!front && new_lines.empty()) {
    out = text;
  } else if (!front) {
    out += "---\n";
    for (const std::string& line : new_lines) {
      out += line + "\n";
    }
    out += "---\n\n";
    out += unicode::without_byte_order_mark(text);
  } else {
    out += "---\n";
    bool dropping_list = false;
    for (const std::string& line : front->lines) {
      if (dropping_list) {
        const std::string_view t = trim_start(line);
        if (!t.empty() && t.front() == '-') {
          continue;
        }
        dropping_list = false;
      }
      const std::optional<std::string> key = line_key(line);
      if (key && is_managed_key(*key)) {
        dropping_list = true;
        continue;
      }
      out += line + "\n";
    }
    for (const std::string& line : new_lines) {
      out += line + "\n";
    }
    out += "---\n";
    out += text.substr(front->body);
  }

  // The quoting above is meant to make every accepted value read back as itself;
  // refuse rather than write a note whose metadata would change on the next read.
  const NoteMeta written = parse_meta(out);
  if (written.tags != tags || written.status != (has_status ? status : std::nullopt) ||
      written.pinned != (pinned == Pinned::yes)) {
    if (!front) {
      // Only an unclosed block can still be read when nothing is written in front of it.
      return unexpected("the front matter of this note is not closed by a \"---\" line, so its metadata cannot be changed");
    }
    return unexpected("the metadata cannot be written so that it reads back unchanged");
  }
  return out;
}

}  // namespace orlumi::core::meta
