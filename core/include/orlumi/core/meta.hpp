#pragma once
// Note metadata in front matter: a small line-based reader (not YAML) of tags,
// status and the pinned flag, and a writer that rewrites only those keys.
//
// Front matter is a first line "---", lines "key: value", and a closing line
// "---" or "...". The first line is the note's: a byte-order mark before it
// is passed over when reading and kept in front when writing. Keys are compared trimmed and lower-cased: tags/keywords
// (a list), status, and pin/pinned/favorite/favourite (a flag).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/expected.hpp"

namespace orlumi::core::meta {

/// What `parse_meta` reads from a note.
struct NoteMeta {
  std::vector<std::string> tags;     ///< in the order read, duplicates and case kept
  std::optional<std::string> status;  ///< absent when no non-empty status is given
  bool pinned = false;

  friend bool operator==(const NoteMeta&, const NoteMeta&) = default;
};

/// A closed front-matter block: the lines between the opening and closing line
/// (line feeds removed, a carriage return before one kept), and the offset at
/// which the rest of the text begins (counting a byte-order mark before the block).
struct FrontMatter {
  std::vector<std::string> lines;
  std::size_t body = 0;
};

/// The closed front matter at the top of the text, or nothing when the first line
/// is not "---" or no "---"/"..." line closes it.
std::optional<FrontMatter> split_front_matter(std::string_view text);

/// Tags, status and pinned flag of a note. Never fails: a text without front matter
/// gives the defaults. An unclosed block, or one opened by an indented or longer
/// dash line, is still read up to its first "---"/"..." line.
NoteMeta parse_meta(std::string_view text);

/// The items of an inline list such as "[a, 'b c', d]": split at every comma,
/// each item trimmed and unquoted, empty items dropped. A comment after the
/// closing bracket ("[a, b]  # reviewed": white space, then "#") is no part of it.
std::vector<std::string> parse_inline_list(std::string_view value);

/// Whether the note is to be pinned, for `upsert_front_matter`.
enum class Pinned : bool { no, yes };

/// The text with the values of its managed keys (tags, keywords, status, pin,
/// pinned, favorite, favourite) set as given. The lines of a value that changes
/// against what `parse_meta` reads (its key lines and the "-" lines under them) go,
/// and "tags: [..]", "status: .." or "pinned: true" is written last in the block;
/// the lines of a value that stays are kept as they stand, as is every other line.
/// Empty tags, an absent or empty status and `Pinned::no` write nothing. The
/// "---" lines and the lines written end with the line break of the block's
/// opening line. A text without closed front matter gets a new block in front of
/// it (none when there is nothing to write).
///
/// Refuses, writing nothing, a tag or status holding a line break, and a value that
/// `parse_meta` could not read back unchanged however it is quoted (a tag holding a
/// comma, an empty tag, surrounding whitespace). A value that would otherwise be read
/// differently (surrounding quotes, brackets) is written in apostrophes.
Expected<std::string> upsert_front_matter(std::string_view text, const std::vector<std::string>& tags,
                                          const std::optional<std::string>& status, Pinned pinned);

}  // namespace orlumi::core::meta
