#pragma once
// Paths cross the interface as strings and are used exactly as given. These
// helpers split and join them textually, with "/" as the separator, the same
// way everywhere: nothing is normalised and nothing touches the disk.

#include <optional>
#include <string>
#include <string_view>

namespace orlumi::files {

/// `rest` appended to `base` after a "/" (none is added when `base` is empty or
/// already ends in one); an absolute `rest` replaces `base`.
std::string join_path(std::string_view base, std::string_view rest);

/// The folder a path lies in: "" for a bare file name ("a.md"), "/" for a
/// file directly below the root; nothing for the empty path and a root.
/// Trailing separators and trailing "." components are ignored.
std::optional<std::string> parent_path(std::string_view path);

/// The last component of a path; nothing when the path is empty, a root, or
/// ends in ".." (trailing separators and "." components are ignored).
std::optional<std::string_view> file_name(std::string_view path);

/// The text after a file name's last "."; nothing when the name has no dot,
/// when its only dot is its first character (".env") or when it is "..".
/// A name ending in a dot has the empty extension.
std::optional<std::string_view> extension_of(std::string_view name);

/// A file name up to its last "." (the whole name when it has no dot): the
/// title a note gets from its name.
std::string_view name_before_last_dot(std::string_view name);

}  // namespace orlumi::files
