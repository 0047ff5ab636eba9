#pragma once
// Destroying a file's content before it is removed or replaced: two passes
// over the file's data, in place, with fixed byte patterns.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "orlumi/core/expected.hpp"

namespace orlumi::files {

/// Which of the two overwrite patterns.
enum class ShredPass { first, second };

/// The byte at `offset` of a pass: (167 * offset) mod 256, plus 1 for the
/// second pass. Each run of 256 bytes holds every byte value once.
std::uint8_t shred_byte(ShredPass pass, std::uint64_t offset);

/// Overwrites the regular file at `path` (symbolic links followed) twice,
/// with the first and then the second pattern, flushing each pass to disk.
/// Each pass covers the data the file holds up to its length as measured
/// first: the holes of a sparse file are skipped (they hold nothing, and
/// filling them could fill the disk), and the whole length is written where
/// the file system cannot tell data from holes. The file keeps its length
/// and is neither truncated nor removed, and no pass makes it take more
/// space. Reports the first failure; callers that destroy a file on a
/// best-effort basis ignore it.
Expected<void> overwrite_passes(std::string_view path);

/// Destroys the file at `path`: the overwrite passes, then removal. A
/// symbolic link is removed without overwriting anything. When a pass fails
/// the file is kept and the failure reported.
Expected<void> shred_file(std::string_view path);

}  // namespace orlumi::files
