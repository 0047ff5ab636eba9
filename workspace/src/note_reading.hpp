#pragma once
// Reading one note for the walks: the file is opened once and read whole,
// its first 2048 bytes serving as its head.

#include <cstddef>
#include <string>
#include <string_view>

#include "orlumi/core/expected.hpp"

namespace orlumi::workspace::detail {

/// What was read of a note.
struct NoteContent {
  /// The bytes read: the whole file, or less when a read failed.
  std::string bytes;
  /// How many of `bytes` the first read gave (at most 2048): the head.
  std::size_t head_size = 0;
  /// True when `bytes` is the whole file.
  bool complete = false;
  /// True when the whole file was read and is UTF-8.
  bool utf8 = false;
  /// Modification time of the open file, seconds since the epoch.
  double modified = 0;

  /// The head decoded as UTF-8, invalid sequences replaced.
  std::string head() const;
};

/// Opens the regular file at `path` once and reads it; fails only when it
/// cannot be opened (a failed read leaves `complete` false).
Expected<NoteContent> read_note(const std::string& path);

}  // namespace orlumi::workspace::detail
