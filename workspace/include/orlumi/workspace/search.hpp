#pragma once
// Full-text search over the plain notes of a workspace folder: a note
// matches when the lower-cased query occurs within one of its lower-cased
// lines. The encrypted vault reports its search results in the same record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/expected.hpp"
#include "orlumi/workspace/workers.hpp"

namespace orlumi::workspace {

/// The most hits one search answers.
inline constexpr std::size_t kSearchHitLimit = 200;

/// One matching note.
struct SearchHit {
  std::string path;     ///< the note's full path
  std::string rel;      ///< its path below the root, "/"-separated
  std::string title;    ///< by the title and excerpt rule
  std::uint64_t line = 0;   ///< the first matching line, counted from 1
  std::string preview;  ///< that line trimmed and cut to 160 characters
  std::uint64_t count = 0;  ///< how many lines match
};

/// The query as lines are compared with it: trimmed and lower-cased. Nothing
/// when it is shorter than two bytes, which searches nothing.
std::optional<std::string> normalize_query(std::string_view query);

/// Where a query occurs in a text, line by line.
struct LineMatches {
  std::uint64_t first_line = 0;  ///< 1-based; 0 when no line matches
  std::string_view first_text;   ///< that line as it stands, without its line end
  std::uint64_t count = 0;       ///< matching lines
};

/// Finds `lowered_query` (from `normalize_query`) in the lower-cased lines of
/// the UTF-8 `text`; lines end at "\n", a "\r" before it dropped, and a
/// byte-order mark before the first is no part of it.
LineMatches match_lines(std::string_view text, std::string_view lowered_query);

/// The preview of a matching line: trimmed and cut to 160 characters.
std::string preview_of(std::string_view line);

/// The notes below `root` whose text contains `query`, in walk order, at
/// most 200. Encrypted notes and notes that are not UTF-8 are never hits; a
/// folder that cannot be read fails the search. The notes are read on the
/// workers as well as on the calling thread; the answer is the same.
Expected<std::vector<SearchHit>> search_vault(std::string_view root, std::string_view query,
                                              const Workers& workers = {});

}  // namespace orlumi::workspace
