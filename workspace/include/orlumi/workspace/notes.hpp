#pragma once
// What the note list shows of a note: its title and excerpt, its task
// counts, and whether the file is an encrypted note. A byte-order mark at the
// start of a text is no part of its first line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orlumi::workspace {

/// A note file whose text begins with this is encrypted (a per-note envelope
/// or a note of the legacy scheme).
inline constexpr std::string_view kEncryptedMarker = "ORLUMI-ENC:";

/// How many bytes of a note the listing reads for its title, excerpt,
/// encryption mark and front-matter metadata.
inline constexpr std::size_t kHeadBytes = 2048;

/// The excerpt an encrypted note is listed with.
inline constexpr std::string_view kEncryptedExcerpt = "\xF0\x9F\x94\x92 Encrypted note";

/// The longest excerpt and search preview, in Unicode scalar values.
inline constexpr std::size_t kExcerptChars = 160;

/// True when the text begins with "ORLUMI-ENC:".
bool is_encrypted_text(std::string_view text);

/// A note's title and excerpt.
struct NoteSummary {
  std::string title;
  std::string excerpt;
};

/// The title and excerpt of a note's text. The title is the first "# "
/// heading outside the leading front matter; the excerpt is the first other
/// line that does not begin with "#", stripped of list, quote and emphasis
/// markers and cut to 160 characters. Without a heading the title is
/// `fallback_title`; without a usable line the excerpt is empty.
NoteSummary summarize(std::string_view text, std::string_view fallback_title);

/// Task items of a note: "- [ ]", "* [x]", "+ [X]" lines, indented or not.
struct TaskCounts {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
};

/// Counts the task items on every line of the text (front matter and code
/// blocks included).
TaskCounts count_tasks(std::string_view text);

/// The text cut to its first `count` Unicode scalar values (the text must be
/// valid UTF-8).
std::string_view first_chars(std::string_view text, std::size_t count);

}  // namespace orlumi::workspace
