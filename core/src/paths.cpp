/*
 * Splits and joins slash-separated paths purely as text, without asking the file system. Queries
 * for a parent or a name first drop trailing slashes and "." components, and returned views point
 * into the caller's string.
 */
#include "orlumi/core/paths.hpp"

namespace orlumi::files {

std::string join_path(std::string_view base, std::string_view rest) {
  if (rest.starts_with('/') || base.empty()) {
    return std::string(rest);
  }
  std::string joined(base);
  if (!joined.ends_with('/')) {
    joined += '/';
  }
  joined += rest;
  return joined;
}

// The path without trailing separators and trailing "." components, which
// name no component of their own ("a/b/." and "a/b/" both end in b).
static std::string_view without_trailing_noise(std::string_view path) {
  for (;;) {
    while (path.size() > 1 && path.ends_with('/')) {
      path.remove_suffix(1);
    }
    // Dropping "/." can uncover another slash or dot, hence the loop: "a/.//" becomes "a/.", then
    // "a".
    if (path.size() > 2 && path.ends_with("/.")) {
      path.remove_suffix(2);
      continue;
    }
    return path;
  }
}

// Gives "a" for "a//b", "/" for "/a", an empty string for a lone "a", and nothing for "/" or an
// empty path.
std::optional<std::string> parent_path(std::string_view path) {
  path = without_trailing_noise(path);
  if (path.empty() || path == "/") {
    return std::nullopt;
  }
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    return std::string();
  }
  std::string_view parent = path.substr(0, slash);
  while (parent.size() > 1 && parent.ends_with('/')) {
    parent.remove_suffix(1);
  }
  if (parent.empty()) {
    return std::string("/");
  }
  return std::string(parent);
}

std::optional<std::string_view> file_name(std::string_view path) {
  path = without_trailing_noise(path);
  const auto slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    return std::nullopt;
  }
  return name;
}

std::optional<std::string_view> extension_of(std::string_view name) {
  if (name == "..") {
    return std::nullopt;
  }
  const auto dot = name.rfind('.');
  // A leading dot marks no extension, so ".env" has none, while "a." has an empty one.
  if (dot == std::string_view::npos || dot == 0) {
    return std::nullopt;
  }
  return name.substr(dot + 1);
}

std::string_view name_before_last_dot(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

}  // namespace orlumi::files
