#include "orlumi/workspace/search.hpp"

#include <cstring>

#include "note_reading.hpp"
#include "orlumi/core/unicode.hpp"
#include "orlumi/workspace/notes.hpp"
#include "orlumi/workspace/paths.hpp"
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

static void append_ascii_lower(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.append(text);
  for (std::size_t i = start; i < out.size(); ++i) {
    const char c = out[i];
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + ('a' - 'A'));
    }
  }
}

static const char* find_byte(const char* from, const char* end, char byte) {
  return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(end - from)));
}

// The text's lines lower-cased and joined by "\n" (line n of the result is
// line n of the text), as far as matching `query` needs. Only two characters
// lower-case into ASCII, U+0130 and U+212A: for an ASCII query and a text
// without them, folding the ASCII letters alone finds exactly the lines that
// full lower-casing would. Otherwise each line outside ASCII gets the full
// Unicode rules.
static std::string lower_lines(std::string_view text, std::string_view query) {
  std::string lowered;
  if (unicode::is_ascii(query) &&
      (unicode::is_ascii(text) ||
       (text.find("\xC4\xB0") == std::string_view::npos && text.find("\xE2\x84\xAA") == std::string_view::npos))) {
    append_ascii_lower(lowered, text);
    return lowered;
  }
  lowered.reserve(text.size());
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (at < end) {
    const char* newline = find_byte(at, end, '\n');
    std::string_view line(at, static_cast<std::size_t>((newline == nullptr ? end : newline) - at));
    if (newline != nullptr && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (unicode::is_ascii(line)) {
      append_ascii_lower(lowered, line);
    } else {
      lowered += unicode::to_lower(line);
    }
    if (newline == nullptr) {
      break;
    }
    lowered += '\n';
    at = newline + 1;
  }
  return lowered;
}

static std::string_view line_at(std::string_view text, std::uint64_t number) {
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (std::uint64_t n = 1; n < number; ++n) {
    at = find_byte(at, end, '\n') + 1;
  }
  const char* newline = find_byte(at, end, '\n');
  std::string_view line(at, static_cast<std::size_t>((newline == nullptr ? end : newline) - at));
  if (newline != nullptr && line.ends_with('\r')) {
    line.remove_suffix(1);
  }
  return line;
}

LineMatches match_lines(std::string_view text, std::string_view lowered_query) {
  LineMatches matches;
  // Lines never hold a line feed, so a query with one matches nowhere.
  if (lowered_query.find('\n') != std::string_view::npos || lowered_query.empty()) {
    return matches;
  }
  const std::string lowered = lower_lines(text, lowered_query);
  const char* const begin = lowered.data();
  const char* const end = begin + lowered.size();
  const char* counted_to = begin;  // line feeds before this point are counted
  std::uint64_t line = 1;
  const char* from = begin;
  while (from < end) {
    const void* found = ::memmem(from, static_cast<std::size_t>(end - from), lowered_query.data(), lowered_query.size());
    if (found == nullptr) {
      break;
    }
    const char* hit = static_cast<const char*>(found);
    for (const char* newline = find_byte(counted_to, hit, '\n'); newline != nullptr;
         newline = find_byte(newline + 1, hit, '\n')) {
      ++line;
    }
    ++matches.count;
    if (matches.first_line == 0) {
      matches.first_line = line;
    }
    // The rest of this line cannot add to the count.
    const char* line_end = find_byte(hit, end, '\n');
    if (line_end == nullptr) {
      break;
    }
    ++line;
    counted_to = from = line_end + 1;
  }
  if (matches.first_line != 0) {
    matches.first_text = line_at(text, matches.first_line);
  }
  return matches;
}

Expected<std::vector<SearchHit>> search_vault(std::string_view root, std::string_view query) {
  std::vector<SearchHit> hits;
  const auto lowered_query = normalize_query(query);
  if (!lowered_query) {
    return hits;
  }
  auto notes = walk_notes(root, kListingLimit);
  if (!notes) {
    return unexpected(std::move(notes).error());
  }
  for (const NoteFile& note : *notes) {
    if (hits.size() >= kSearchHitLimit) {
      break;
    }
    auto content = detail::read_note(note.path);
    if (!content || !content->utf8 || is_encrypted_text(content->bytes)) {
      continue;
    }
    const LineMatches matches = match_lines(content->bytes, *lowered_query);
    if (matches.count == 0) {
      continue;
    }
    const std::string name = unicode::to_valid_utf8(note.name);
    hits.push_back({unicode::to_valid_utf8(note.path), unicode::to_valid_utf8(note.rel),
                    summarize(content->head(), name_before_last_dot(name)).title, matches.first_line,
                    preview_of(matches.first_text), matches.count});
  }
  return hits;
}

}  // namespace orlumi::workspace
