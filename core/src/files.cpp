#include "orlumi/core/files.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "orlumi/core/file_io.hpp"
#include "orlumi/core/paths.hpp"
#include "orlumi/core/unicode.hpp"
#include "orlumi/core/read_limit.hpp"

namespace orlumi::files {

namespace detail {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (m_fd >= 0) {
    ::close(m_fd);
  }
}

Expected<void> Descriptor::close() {
  const int fd = std::exchange(m_fd, -1);
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) {
    return last_os_error();
  }
  return {};
}

Unexpected<std::string> last_os_error() { return unexpected(os_error_text(errno)); }

Expected<OpenedFile> open_for_reading(const std::string& path) {
  OpenedFile file;
  file.descriptor = Descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.descriptor.get() < 0) {
    return last_os_error();
  }
  if (::fstat(file.descriptor.get(), &file.status) != 0) {
    return last_os_error();
  }
  if (S_ISDIR(file.status.st_mode)) {
    return unexpected(os_error_text(EISDIR));
  }
  if (!S_ISREG(file.status.st_mode)) {
    return unexpected(std::string(kNotRegularFile));
  }
  return file;
}

Expected<std::size_t> read_once(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, size);
    if (count >= 0) {
      return static_cast<std::size_t>(count);
    }
    if (errno != EINTR) {
      return last_os_error();
    }
  }
}

Expected<void> read_to_end(int fd, std::string& out, std::size_t expected_size, std::size_t max_bytes) {
  std::size_t filled = out.size();
  // One byte beyond the expected size, so the common case ends on the first
  // read that returns nothing instead of growing the buffer.
  out.resize(std::min(std::max(filled + 1, expected_size + 1), max_bytes));
  while (filled < max_bytes) {
    if (filled == out.size()) {
      out.resize(std::min(out.size() * 2, max_bytes));
    }
    auto count = read_once(fd, out.data() + filled, out.size() - filled);
    if (!count) {
      out.resize(filled);
      return unexpected(std::move(count).error());
    }
    if (*count == 0) {
      break;
    }
    filled += *count;
  }
  out.resize(filled);
  return {};
}

Expected<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return last_os_error();
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

Expected<void> keep_mode(int fd, mode_t mode) {
  mode &= 07777;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && (status.st_mode & 07777) == mode) {
    return {};
  }
  if (::fchmod(fd, mode) != 0) {
    // File systems without modes of their own (network shares, phones,
    // cloud mounts) refuse any change; a save must not fail for that.
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
      return {};
    }
    return last_os_error();
  }
  return {};
}

Expected<std::string> read_bounded(const std::string& path, std::size_t max_bytes, std::string_view too_large) {
  auto file = open_for_reading(path);
  if (!file) {
    return unexpected(std::move(file).error());
  }
  if (static_cast<std::uint64_t>(file->status.st_size) > max_bytes) {
    return unexpected(std::string(too_large));
  }
  // The size can change after it was measured; never read past the limit.
  std::string bytes;
  auto read = read_to_end(file->descriptor.get(), bytes, static_cast<std::size_t>(file->status.st_size), max_bytes + 1);
  if (!read) {
    return unexpected(std::move(read).error());
  }
  if (bytes.size() > max_bytes) {
    return unexpected(std::string(too_large));
  }
  return bytes;
}

double modified_seconds(const struct stat& status) {
  if (status.st_mtim.tv_sec < 0) {
    return 0.0;
  }
  return static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
}

}  // namespace detail

using detail::Descriptor;
using detail::last_os_error;

std::string os_error_text(int error_number) {
  char buffer[256];
  // The GNU variant returns the text, which may or may not live in `buffer`.
  const char* description = ::strerror_r(error_number, buffer, sizeof buffer);
  return std::string(description) + " (os error " + std::to_string(error_number) + ")";
}

std::string temp_sibling(std::string_view path, std::string_view extension) {
  const auto slash = path.rfind('/');
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string_view name = path.substr(name_start);
  if (name.empty() || name == "." || name == "..") {
    return std::string(path);
  }
  std::string sibling(path);
  if (const auto old_extension = extension_of(name)) {
    sibling.resize(sibling.size() - old_extension->size());
  } else {
    sibling += '.';
  }
  sibling += extension;
  return sibling;
}

Expected<void> create_folders(std::string_view path) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path), error);
  if (error) {
    return unexpected(os_error_text(error.value()));
  }
  return {};
}

// Where a write to `path` lands: the path itself, or the final target of the
// symbolic link that stands there (which may not exist yet).
static Expected<std::string> write_target(std::string_view path) {
  std::string current(path);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return current;
    }
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(current, error);
    if (error) {
      return unexpected(os_error_text(error.value()));
    }
    const std::string link_text = link.string();
    current = join_path(parent_path(current).value_or(""), link_text);
  }
  return unexpected(os_error_text(ELOOP));
}

// Makes a rename in `folder` durable. A failure here changes nothing about
// the outcome: the new content is already in place.
static void sync_folder(const std::string& file) {
  const std::string folder = parent_path(file).value_or(".");
  const Descriptor descriptor(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor.get() >= 0) {
    ::fsync(descriptor.get());
  }
}

// Writes `bytes` to a new file at `sibling` and flushes them to disk, with the
// permission bits of `mode` when one is given. Whatever stands at the
// sibling's name is a leftover: it is removed, never written through. A link
// there would send the bytes into its target (and the rename that follows
// would then put the link in the target's place); a hard link would share
// them with another file.
static Expected<void> write_sibling(const std::string& sibling, std::string_view bytes, const mode_t* mode) {
  if (::unlink(sibling.c_str()) != 0 && errno != ENOENT) {
    return last_os_error();
  }
  Descriptor descriptor(
      ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (descriptor.get() < 0) {
    return last_os_error();
  }
  if (mode != nullptr) {
    ORLUMI_TRY_VOID(detail::keep_mode(descriptor.get(), *mode));
  }
  ORLUMI_TRY_VOID(detail::write_all(descriptor.get(), bytes));
  if (::fsync(descriptor.get()) != 0) {
    return last_os_error();
  }
  return descriptor.close();
}

// The longest file name the file system of `folder` takes, in bytes; nothing
// where it will not say (a folder that does not exist: the write then fails
// on its own).
static std::optional<std::size_t> longest_name_in(std::string_view folder) {
  const std::string asked = folder.empty() ? std::string(".") : std::string(folder);
  const long longest = ::pathconf(asked.c_str(), _PC_NAME_MAX);
  if (longest <= 0) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(longest);
}

// Sixteen hexadecimal digits that no other write shares.
static std::string unique_tag() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    // Without the kernel's random source, the process and a count still tell
    // apart every write of this machine.
    static std::atomic<std::uint32_t> count{0};
    value = (static_cast<std::uint64_t>(::getpid()) << 32) | count.fetch_add(1);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The start of `name`, at most `size` bytes, never cut inside a character.
static std::string_view utf8_prefix(std::string_view name, std::size_t size) {
  if (name.size() <= size) {
    return name;
  }
  while (size > 0 && (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80) {
    --size;
  }
  return name.substr(0, size);
}

namespace {

// The name a write goes through before it is renamed into place.
struct Sibling {
  std::string path;
  // A name of this write alone, which no later write would replace: it must
  // not outlive a write that failed.
  bool unique = false;
};

}  // namespace

// The sibling of the file `name` in `folder` ("" for the current folder) with
// `leading` before its name ("." hides a staged file from every walk). Where
// that name would pass the longest name the folder takes, a note whose own
// name fits must still be writable: the sibling is then the start of the name,
// "~", a unique tag and the extension. The usual sibling is shared by every
// write of a file, so an interrupted write's leftover is replaced by the next;
// a shortened one could be shared by two long names and is made unique instead.
static Sibling sibling_in(std::string_view folder, std::string_view name, std::string_view extension,
                          std::string_view leading) {
  std::string usual(leading);
  usual += temp_sibling(name, extension);
  const auto longest = longest_name_in(folder);
  if (!longest || usual.size() <= *longest) {
    return {join_path(folder, usual), false};
  }
  // Appended piece by piece: "~" + a temporary string trips a false warning
  // of GCC 12's optimiser about overlapping copies.
  std::string suffix(1, '~');
  suffix += unique_tag();
  suffix += '.';
  suffix += extension;
  if (leading.size() + suffix.size() >= *longest) {
    return {join_path(folder, usual), false};
  }
  const auto old_extension = extension_of(name);
  const std::string_view stem =
      old_extension ? name.substr(0, name.size() - old_extension->size() - 1) : name;
  std::string shortened(leading);
  shortened += utf8_prefix(stem, *longest - leading.size() - suffix.size());
  shortened += suffix;
  return {join_path(folder, shortened), true};
}

Expected<void> replace_file(std::string_view path, std::string_view bytes, std::string_view temp_extension,
                            Parents parents) {
  if (parents == Parents::create) {
    if (const auto parent = parent_path(path); parent && !parent->empty()) {
      auto created = create_folders(*parent);
      if (!created) {
        return created;
      }
    }
  }
  auto target = write_target(path);
  if (!target) {
    return unexpected(std::move(target).error());
  }
  struct stat old_status {};
  const bool replaces_file = ::stat(target->c_str(), &old_status) == 0 && S_ISREG(old_status.st_mode);
  // The rename needs only the folder's permission and would replace a file
  // its user may not write. Such a file is refused as a write into it would
  // be, before anything is written (root, who may write anything, passes).
  if (replaces_file && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
    return last_os_error();
  }

  const auto slash = target->rfind('/');
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const Sibling sibling = sibling_in(std::string_view(*target).substr(0, name_start),
                                     std::string_view(*target).substr(name_start), temp_extension, "");
  auto written = write_sibling(sibling.path, bytes, replaces_file ? &old_status.st_mode : nullptr);
  if (written && ::rename(sibling.path.c_str(), target->c_str()) != 0) {
    written = last_os_error();
  }
  if (!written) {
    if (sibling.unique) {
      ::unlink(sibling.path.c_str());
    }
    return written;
  }
  sync_folder(*target);
  return {};
}

Expected<void> atomic_write(std::string_view path, std::string_view bytes) {
  return replace_file(path, bytes, kWorkspaceTemp, Parents::create);
}

Expected<void> write_in_place(std::string_view path, std::string_view bytes) {
  Descriptor descriptor(
      ::open(std::string(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666));
  if (descriptor.get() < 0) {
    return last_os_error();
  }
  ORLUMI_TRY_VOID(detail::write_all(descriptor.get(), bytes));
  return descriptor.close();
}

Expected<StagedFile> StagedFile::beside(std::string_view path, std::string_view bytes) {
  // A hidden name is skipped by every walk of the workspace.
  std::string staged =
      sibling_in(parent_path(path).value_or(""), file_name(path).value_or("new"), kWorkspaceTemp, ".").path;
  auto written = write_sibling(staged, bytes, nullptr);
  if (!written) {
    ::unlink(staged.c_str());
    return unexpected(std::move(written).error());
  }
  return StagedFile(std::move(staged));
}

StagedFile::StagedFile(StagedFile&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}

StagedFile::~StagedFile() {
  if (!m_path.empty()) {
    ::unlink(m_path.c_str());
  }
}

// Whether a rename that must not replace is beyond this file system; a link
// and an unlink then do the same.
static bool no_replace_rename_unsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

Expected<Created> StagedFile::publish(std::string_view path) {
  const std::string target(path);
  if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) {
      return Created::name_taken;
    }
    if (!no_replace_rename_unsupported(errno)) {
      return last_os_error();
    }
    if (::link(m_path.c_str(), target.c_str()) != 0) {
      if (errno == EEXIST) {
        return Created::name_taken;
      }
      return last_os_error();
    }
    ::unlink(m_path.c_str());
  }
  m_path.clear();
  sync_folder(target);
  return Created::written;
}

Expected<Created> create_new_file(std::string_view path, std::string_view bytes) {
  ORLUMI_TRY(staged, StagedFile::beside(path, bytes));
  return staged.publish(path);
}

Expected<std::string> read_file_bytes(std::string_view path) {
  return detail::read_bounded(std::string(path), kMaxReadBytes, kTooLargeToRead);
}

Expected<std::string> read_text_file(std::string_view path) {
  auto bytes = read_file_bytes(path);
  if (bytes && !unicode::is_valid_utf8(*bytes)) {
    return unexpected(std::string(kNotUtf8));
  }
  return bytes;
}

std::string read_head(std::string_view path, std::size_t max_bytes) {
  auto file = detail::open_for_reading(std::string(path));
  if (!file) {
    return {};
  }
  std::string head(max_bytes, '\0');
  auto count = detail::read_once(file->descriptor.get(), head.data(), head.size());
  if (!count) {
    return {};
  }
  head.resize(*count);
  return unicode::to_valid_utf8(head);
}

}  // namespace orlumi::files
