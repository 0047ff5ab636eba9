#include "orlumi/workspace/search.hpp"

#include "in_order.hpp"
#include "note_reading.hpp"
#include "orlumi/core/byte_scan.hpp"
#include "orlumi/core/paths.hpp"
#include "orlumi/core/unicode.hpp"
#include "orlumi/workspace/notes.hpp"
#include "orlumi/workspace/walk.hpp"

namespace orlumi::workspace {

std::optional<std::string> normalize_query(std::string_view query) {
  std::string lowered = unicode::to_lower(unicode::trim(query));
  if (lowered.size() < 2) {
    return std::nullopt;
  }
  return lowered;
}

std::string preview_of(std::string_view line) { return std::string(first_chars(unicode::trim(line), kExcerptChars)); }

// The line of `text` that starts at `start`, without its line feed and a
// carriage return before it, and where the next line starts.
static std::string_view line_from(std::string_view text, std::size_t start, std::size_t& next) {
  std::size_t feed = text.find('\n', start);
  next = feed == std::string_view::npos ? text.size() : feed + 1;
  std::string_view line = text.substr(start, (feed == std::string_view::npos ? text.size() : feed) - start);
  if (feed != std::string_view::npos && line.ends_with('\r')) {
    line.remove_suffix(1);
  }
  return line;
}

// Whether the lower-cased line holds the query. Lower-casing is only done
// where the line needs it: an ASCII query is looked for with ASCII letters
// folded unless the line holds one of the two characters that lower-case into
// ASCII, and a query outside ASCII cannot occur in an ASCII line.
static bool line_matches(std::string_view line, std::string_view lowered_query, bool ascii_query) {
  if (ascii_query && !unicode::has_ascii_lowering(line)) {
    return unicode::find_ascii_folded(line, lowered_query) != std::string_view::npos;
  }
  if (!ascii_query && unicode::is_ascii(line)) {
    return false;
  }
  return unicode::to_lower(line).find(lowered_query) != std::string::npos;
}

// Records a match on line `line` (1-based) starting at `start`.
static void count_match(LineMatches& matches, std::string_view text, std::size_t start, std::uint64_t line) {
  ++matches.count;
  if (matches.first_line == 0) {
    std::size_t next = 0;
    matches.first_line = line;
    matches.first_text = line_from(text, start, next);
  }
}

LineMatches match_lines(std::string_view text, std::string_view lowered_query) {
  LineMatches matches;
  // A byte-order mark is no text of the first line: never matched, never in its preview.
  text = unicode::without_byte_order_mark(text);
  // Lines never hold a line feed, so a query with one matches nowhere.
  if (lowered_query.find('\n') != std::string_view::npos || lowered_query.empty()) {
    return matches;
  }
  const bool ascii_query = unicode::is_ascii(lowered_query);
  if (!ascii_query || lowered_query.find('\r') != std::string_view::npos || unicode::has_ascii_lowering(text)) {
    std::uint64_t line = 1;
    for (std::size_t start = 0, next = 0; start < text.size(); start = next, ++line) {
      if (line_matches(line_from(text, start, next), lowered_query, ascii_query)) {
        count_match(matches, text, start, line);
      }
    }
    return matches;
  }
  // The whole text at once: an occurrence never crosses a line feed nor uses
  // the carriage return before one (the query holds neither). Line feeds are
  // counted only up to each occurrence.
  std::uint64_t line = 1;
  std::size_t counted_to = 0;
  for (std::size_t hit = unicode::find_ascii_folded(text, lowered_query); hit != std::string_view::npos;) {
    line += unicode::scan::count_byte(text.data() + counted_to, hit - counted_to, '\n');
    const std::size_t feed_before = text.rfind('\n', hit);  // the occurrence holds no line feed
    count_match(matches, text, feed_before == std::string_view::npos ? 0 : feed_before + 1, line);
    // The rest of this line cannot add to the count.
    const std::size_t feed = text.find('\n', hit);
    if (feed == std::string_view::npos) {
      break;
    }
    ++line;
    counted_to = feed + 1;
    hit = unicode::find_ascii_folded(text, lowered_query, counted_to);
  }
  return matches;
}

// The hit of one note, or nothing: encrypted notes, notes that cannot be read
// as UTF-8 and notes without a match are not hits.
static std::optional<SearchHit> search_note(const NoteFile& note, std::string_view lowered_query) {
  auto content = detail::read_note(note.path);
  if (!content || !content->utf8 || is_encrypted_text(content->bytes)) {
    return std::nullopt;
  }
  const LineMatches matches = match_lines(content->bytes, lowered_query);
  if (matches.count == 0) {
    return std::nullopt;
  }
  const std::string name = unicode::to_valid_utf8(note.name);
  return SearchHit{unicode::to_valid_utf8(note.path), unicode::to_valid_utf8(note.rel),
                   summarize(content->head(), files::name_before_last_dot(name)).title, matches.first_line,
                   preview_of(matches.first_text), matches.count};
}

Expected<std::vector<SearchHit>> search_vault(std::string_view root, std::string_view query, const Workers& workers) {
  std::vector<SearchHit> hits;
  const auto lowered_query = normalize_query(query);
  if (!lowered_query) {
    return hits;
  }
  auto notes = walk_notes(root, kListingLimit);
  if (!notes) {
    return unexpected(std::move(notes).error());
  }
  // Notes are read in parallel and taken in the walk's order, up to the 200th hit.
  detail::produce_in_order<std::optional<SearchHit>>(
      notes->size(), workers, [&](std::size_t index) { return search_note((*notes)[index], *lowered_query); },
      [&](std::size_t, std::optional<SearchHit> hit) {
        if (hit) {
          hits.push_back(std::move(*hit));
        }
        return hits.size() < kSearchHitLimit;
      });
  return hits;
}

}  // namespace orlumi::workspace
