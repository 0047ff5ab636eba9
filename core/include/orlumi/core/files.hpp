#pragma once
// Reading and replacing files by path. Every failure is the text the
// interface shows: for an error of the operating system its description and
// " (os error N)", for text that is not UTF-8 "stream did not contain valid
// UTF-8".
//
// Reads never block and never run without end: only regular files are read
// (a FIFO, a device or a link to one is refused), and the open descriptor is
// checked, not the name.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "orlumi/core/expected.hpp"

namespace orlumi::files {

/// Extension of the temporary sibling through which the workspace's own
/// writes replace a file.
inline constexpr std::string_view kWorkspaceTemp = "orlumi.tmp";
/// Extension of the temporary sibling through which a note is saved.
inline constexpr std::string_view kDocumentTemp = "md.tmp";

/// The failure of a text read whose bytes are not UTF-8.
inline constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";
/// The failure of a read or write of something that is not a regular file
/// (a FIFO, a socket, a device).
inline constexpr std::string_view kNotRegularFile = "not a regular file";

/// "No such file or directory (os error 2)": the display text of an error of
/// the operating system.
std::string os_error_text(int error_number);

/// The sibling a file is replaced through: the file name's extension replaced
/// by `extension`, or `extension` appended after a dot where the name has
/// none. notes/a.md gives notes/a.orlumi.tmp, README gives README.orlumi.tmp,
/// .env gives .env.orlumi.tmp. A path without a file name is returned as is.
std::string temp_sibling(std::string_view path, std::string_view extension);

/// Whether a write may create the missing folders above its target.
enum class Parents { create, must_exist };

/// Replaces the file at `path` with `bytes`: writes them to the temporary
/// sibling with `temp_extension`, flushes it to disk and renames it over the
/// target, so a reader sees the old or the whole new file. The replaced
/// file's permission bits are kept (where the file system has any), and a
/// symbolic link is written through (its target is replaced, the link
/// stays). A file the user may not write is refused with the system's text
/// for a denied permission before anything is written. A leftover at the
/// sibling's name is removed first, never written through. A failed write or
/// rename leaves the sibling behind and the target unchanged.
///
/// Where the sibling's name would be longer than the folder's file system
/// takes, the write goes through a shorter name of its own in the same folder
/// instead (the name's start, "~", a unique tag and the extension), which a
/// failed write removes: every file whose own name fits can be replaced.
Expected<void> replace_file(std::string_view path, std::string_view bytes, std::string_view temp_extension,
                            Parents parents);

/// `replace_file` through the "orlumi.tmp" sibling, creating missing folders.
Expected<void> atomic_write(std::string_view path, std::string_view bytes);

/// Creates or truncates the file at `path` and writes `bytes` into it, in place.
Expected<void> write_in_place(std::string_view path, std::string_view bytes);

/// Whether a new file was given its name or found the name taken.
enum class Created { written, name_taken };

/// A new file written whole under a hidden name in the folder where it is to
/// live, flushed to disk, and only then given its final name, never over
/// anything that has that name. A crash at any moment leaves the final name
/// holding the whole file or nothing. Whatever has not been given a name is
/// removed when this ends.
class StagedFile {
 public:
  /// Writes `bytes` to the hidden sibling of `path` ("." and the sibling with
  /// the "orlumi.tmp" extension: assets/img.png is staged as
  /// assets/.img.orlumi.tmp; shortened as `replace_file` does where that
  /// name would be too long) and flushes it. A leftover at that name is
  /// removed first, never written through.
  static Expected<StagedFile> beside(std::string_view path, std::string_view bytes);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  /// Gives the file the name `path`, a name in the same folder, unless
  /// anything (a dangling link included) has it: then `Created::name_taken`,
  /// and the file stays staged for another name.
  Expected<Created> publish(std::string_view path);

 private:
  explicit StagedFile(std::string staged_path) : m_path(std::move(staged_path)) {}

  // Empty once the file has its name.
  std::string m_path;
};

/// Creates the file at `path` with `bytes` only if nothing (not even a
/// dangling link) has that name, through a `StagedFile`.
Expected<Created> create_new_file(std::string_view path, std::string_view bytes);

/// Creates a folder and every missing ancestor; an existing folder is no error.
Expected<void> create_folders(std::string_view path);

/// The whole content of a regular file.
Expected<std::string> read_file_bytes(std::string_view path);

/// The whole content of a regular file, which must be UTF-8.
Expected<std::string> read_text_file(std::string_view path);

/// One read of at most `max_bytes` from the start of a regular file, invalid
/// UTF-8 (a character cut at the end included) replaced by U+FFFD; the empty
/// string when the file cannot be opened or read.
std::string read_head(std::string_view path, std::size_t max_bytes);

}  // namespace orlumi::files
