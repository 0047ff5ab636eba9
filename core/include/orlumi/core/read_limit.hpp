#pragma once
// How much of one file a read takes. A note or a settings file is read whole
// into memory; one huge or sparse file named like a note must not exhaust
// memory (or break a whole listing), so a file beyond this size is not read:
// the walks treat it as unreadable, and the reads by path answer
// `kTooLargeToRead`.

#include <cstddef>
#include <string_view>

namespace orlumi::files {

/// The largest file a read takes whole: 256 MiB, far beyond any note.
inline constexpr std::size_t kMaxReadBytes = std::size_t{256} * 1024 * 1024;

/// The failure of a read of a file larger than `kMaxReadBytes`.
inline constexpr std::string_view kTooLargeToRead = "file too large to read (over 256 MiB)";

}  // namespace orlumi::files
