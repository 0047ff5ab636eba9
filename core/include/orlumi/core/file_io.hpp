#pragma once
// Descriptor-level helpers shared by the readers and writers of this library.

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "orlumi/core/expected.hpp"

namespace orlumi::files::detail {

/// Owns one open file descriptor and closes it.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : m_fd(fd) {}
  Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();

  int get() const { return m_fd; }
  /// Closes now, reporting a failure (a delayed write error shows up here).
  Expected<void> close();

 private:
  int m_fd = -1;
};

/// A regular file open for reading, with its metadata.
struct OpenedFile {
  Descriptor descriptor;
  struct stat status {};
};

/// Opens `path` for reading without blocking and checks that the open
/// descriptor is a regular file (a folder gives the system's "Is a directory"
/// error, anything else "not a regular file").
Expected<OpenedFile> open_for_reading(const std::string& path);

/// One read of at most `size` bytes; the count read.
Expected<std::size_t> read_once(int fd, char* buffer, std::size_t size);

/// Appends everything up to the end of the file to `out`, but no more than
/// `max_bytes` in all.
Expected<void> read_to_end(int fd, std::string& out, std::size_t expected_size,
                           std::size_t max_bytes = static_cast<std::size_t>(-1));

/// The whole content of the regular file at `path`; `too_large` when it holds
/// more than `max_bytes` (measured before reading, and never read past).
Expected<std::string> read_bounded(const std::string& path, std::size_t max_bytes, std::string_view too_large);

/// Writes every byte, resuming after short writes and interruptions.
Expected<void> write_all(int fd, std::string_view bytes);

/// Gives the open file the permission bits of `mode` when it has others. A
/// file system that keeps no modes of its own and refuses the change is no
/// failure.
Expected<void> keep_mode(int fd, mode_t mode);

/// Seconds since the Unix epoch with the nanoseconds as a fraction; 0 before it.
double modified_seconds(const struct stat& status);

/// The error text of the current `errno`.
Unexpected<std::string> last_os_error();

}  // namespace orlumi::files::detail
