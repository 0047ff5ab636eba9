#include "orlumi/core/shred.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "orlumi/core/file_io.hpp"
#include "orlumi/core/files.hpp"

namespace orlumi::files {

std::uint8_t shred_byte(ShredPass pass, std::uint64_t offset) {
  const std::uint64_t base = offset * 167U + (pass == ShredPass::second ? 1U : 0U);
  return static_cast<std::uint8_t>(base & 0xFFU);
}

// The pattern repeats every 256 bytes; a buffer of whole periods is written
// again and again, so a file of any size needs no buffer of its size.
static constexpr std::size_t kPeriods = 256;

// The pattern from `start` to `end`, written with the buffer of whole periods.
static Expected<void> write_range(int fd, const std::string& periods, std::uint64_t start, std::uint64_t end) {
  std::uint64_t offset = start;
  while (offset < end) {
    // The buffer holds whole periods, so starting it at the offset's phase
    // continues the pattern exactly, also after a short write.
    const auto phase = static_cast<std::size_t>(offset % 256);
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(periods.size() - phase, end - offset));
    const ssize_t count = ::pwrite(fd, periods.data() + phase, length, static_cast<off_t>(offset));
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return detail::last_os_error();
    }
    offset += static_cast<std::uint64_t>(count);
  }
  return {};
}

// Whether the file system cannot tell data from holes.
static bool extents_unknown(int error) { return error == EINVAL || error == EOPNOTSUPP || error == ENOSYS; }

// One pass over the file's allocated extents below `size`. The holes of a
// sparse file hold no bytes of the note: writing them would only fill the
// disk (a file of 100 GiB with 4 KiB of data would take hours and could run
// out of space). Where the file system cannot say where its data lies, the
// whole length is written.
static Expected<void> write_pass(int fd, ShredPass pass, std::uint64_t size) {
  std::string periods(256 * kPeriods, '\0');
  for (std::size_t i = 0; i < periods.size(); ++i) {
    periods[i] = static_cast<char>(shred_byte(pass, i));
  }
  std::uint64_t offset = 0;
  while (offset < size) {
    const off_t data = ::lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) {
        break;  // only a hole is left
      }
      if (offset == 0 && extents_unknown(errno)) {
        ORLUMI_TRY_VOID(write_range(fd, periods, 0, size));
        break;
      }
      return detail::last_os_error();
    }
    const off_t hole = ::lseek(fd, data, SEEK_HOLE);
    if (hole < 0) {
      return detail::last_os_error();
    }
    const auto start = static_cast<std::uint64_t>(data);
    const auto end = std::min(static_cast<std::uint64_t>(hole), size);
    if (start >= end) {
      break;
    }
    ORLUMI_TRY_VOID(write_range(fd, periods, start, end));
    offset = end;
  }
  if (::fdatasync(fd) != 0) {
    return detail::last_os_error();
  }
  return {};
}

Expected<void> overwrite_passes(std::string_view path) {
  const std::string target(path);
  // Only a regular file is overwritten: opening a FIFO or a device for
  // writing could block or reach far beyond a file.
  struct stat measured {};
  if (::stat(target.c_str(), &measured) != 0) {
    return detail::last_os_error();
  }
  if (S_ISDIR(measured.st_mode)) {
    return unexpected(os_error_text(EISDIR));
  }
  if (!S_ISREG(measured.st_mode)) {
    return unexpected(std::string(kNotRegularFile));
  }
  detail::Descriptor descriptor(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (descriptor.get() < 0) {
    return detail::last_os_error();
  }
  struct stat status {};
  if (::fstat(descriptor.get(), &status) != 0) {
    return detail::last_os_error();
  }
  if (!S_ISREG(status.st_mode) || status.st_ino != measured.st_ino || status.st_dev != measured.st_dev) {
    return unexpected(std::string(kNotRegularFile));
  }
  const auto size = static_cast<std::uint64_t>(measured.st_size);
  for (const ShredPass pass : {ShredPass::first, ShredPass::second}) {
    auto written = write_pass(descriptor.get(), pass, size);
    if (!written) {
      return written;
    }
  }
  return descriptor.close();
}

Expected<void> shred_file(std::string_view path) {
  const std::string target(path);
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0) {
    return detail::last_os_error();
  }
  if (!S_ISLNK(status.st_mode)) {
    auto overwritten = overwrite_passes(target);
    if (!overwritten) {
      return overwritten;
    }
  }
  if (::unlink(target.c_str()) != 0) {
    return detail::last_os_error();
  }
  return {};
}

}  // namespace orlumi::files
