#include "orlumi/core/meta.hpp"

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

// The three values front matter carries, each written under one or more keys.
enum class Field { none, tags, status, pinned };

Field field_of(std::string_view key) {
  if (key == "tags" || key == "keywords") {
    return Field::tags;
  }
  if (key == "status") {
    return Field::status;
  }
  if (key == "pin" || key == "pinned" || key == "favorite" || key == "favourite") {
    return Field::pinned;
  }
  return Field::none;
}

// The key of a "key: value" line, trimmed and lower-cased; nothing without ":".
std::optional<std::string> line_key(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  return unicode::to_lower(trim(line.substr(0, colon)));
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

namespace {

// An inline list closed by "]" and followed by white space and "#" ends at that
// "]": the rest is a comment, as a note's author writes one after the list.
std::string_view without_trailing_comment(std::string_view list) {
  if (!list.starts_with('[')) {
    return list;
  }
  for (std::size_t close = list.find(']'); close != std::string_view::npos; close = list.find(']', close + 1)) {
    const std::string_view rest = list.substr(close + 1);
    const std::string_view after_space = trim_start(rest);
    if (after_space.size() < rest.size() && after_space.starts_with('#')) {
      return list.substr(0, close + 1);
    }
  }
  return list;
}

}  // namespace

std::vector<std::string> parse_inline_list(std::string_view value) {
  value = without_trailing_comment(trim(value));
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
    const Field field = field_of(*key);
    if (field == Field::tags) {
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
    } else if (field == Field::status) {
      const std::string_view status = trim(unquote(value));
      if (!status.empty()) {
        meta.status = std::string(status);
      }
    } else if (field == Field::pinned) {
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
Expected<std::string> written_form(Field field, std::string_view value) {
  const bool is_list_item = field == Field::tags;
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

// The line break of a front-matter block: that of its opening line.
std::string_view block_line_break(std::string_view text) {
  const std::size_t feed = text.find('\n', unicode::byte_order_mark_size(text));
  return feed != std::string_view::npos && feed > 0 && text[feed - 1] == '\r' ? "\r\n" : "\n";
}

// Which of the three values a rewrite changes.
struct Changes {
  bool tags = false;
  bool status = false;
  bool pinned = false;

  bool of(Field field) const {
    switch (field) {
      case Field::none:
        return false;
      case Field::tags:
        return tags;
      case Field::status:
        return status;
      case Field::pinned:
        return pinned;
    }
    return false;
  }
};

// The lines of a closed block that stay: each line of a value that does not change
// (its key's line and the "-" lines under it) as it stands, every line of other
// keys and without a key; the lines of a changing value go.
void append_kept_lines(std::string& out, const std::vector<std::string>& lines, const Changes& changes) {
  Field owner = Field::none;  // the value whose key line the "-" lines now read belong to
  for (const std::string& line : lines) {
    if (owner != Field::none) {
      const std::string_view t = trim_start(line);
      if (!t.empty() && t.front() == '-') {
        if (!changes.of(owner)) {
          out += line + "\n";
        }
        continue;
      }
      owner = Field::none;
    }
    const std::optional<std::string> key = line_key(line);
    owner = key ? field_of(*key) : Field::none;
    if (!changes.of(owner)) {
      out += line + "\n";
    }
  }
}

}  // namespace

Expected<std::string> upsert_front_matter(std::string_view text, const std::vector<std::string>& tags,
                                          const std::optional<std::string>& status, Pinned pinned) {
  const bool has_status = status.has_value() && !status->empty();
  const NoteMeta wanted{tags, has_status ? status : std::nullopt, pinned == Pinned::yes};
  struct NewLine {
    Field field;
    std::string text;
  };
  std::vector<NewLine> new_lines;
  if (!tags.empty()) {
    std::string line = "tags: [";
    for (std::size_t i = 0; i < tags.size(); ++i) {
      ORLUMI_TRY(form, written_form(Field::tags, tags[i]));
      line += i == 0 ? "" : ", ";
      line += form;
    }
    new_lines.push_back({Field::tags, line + "]"});
  }
  if (has_status) {
    ORLUMI_TRY(form, written_form(Field::status, *status));
    new_lines.push_back({Field::status, "status: " + form});
  }
  if (wanted.pinned) {
    new_lines.push_back({Field::pinned, "pinned: true"});
  }

  // A byte-order mark stays in front of the file; the block goes after it.
  std::string out(text.substr(0, unicode::byte_order_mark_size(text)));
  const std::optional<FrontMatter> front = split_front_matter(text);
  if (!front && new_lines.empty()) {
    out = text;
  } else if (!front) {
    out += "---\n";
    for (const NewLine& line : new_lines) {
      out += line.text + "\n";
    }
    out += "---\n\n";
    out += unicode::without_byte_order_mark(text);
  } else {
    // Only the values that change are written anew, so that a change of one
    // leaves the lines of the others (their place, spelling and comments) as
    // the note's author wrote them.
    const NoteMeta now = parse_meta(text);
    const Changes changes{now.tags != wanted.tags, now.status != wanted.status, now.pinned != wanted.pinned};
    const std::string_view line_break = block_line_break(text);
    out += "---";
    out += line_break;
    append_kept_lines(out, front->lines, changes);
    for (const NewLine& line : new_lines) {
      if (changes.of(line.field)) {
        out += line.text;
        out += line_break;
      }
    }
    out += "---";
    out += line_break;
    out += text.substr(front->body);
  }

  // The quoting above is meant to make every accepted value read back as itself;
  // refuse rather than write a note whose metadata would change on the next read.
  if (parse_meta(out) != wanted) {
    if (!front) {
      // Only an unclosed block can still be read when nothing is written in front of it.
      return unexpected("the front matter of this note is not closed by a \"---\" line, so its metadata cannot be changed");
    }
    return unexpected("the metadata cannot be written so that it reads back unchanged");
  }
  return out;
}

}  // namespace orlumi::core::meta
