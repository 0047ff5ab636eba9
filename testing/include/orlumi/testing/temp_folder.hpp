#pragma once
// Test support: a fresh folder below the system's temporary folder, removed
// with everything in it when the test ends.

#include <set>
#include <string>
#include <string_view>

namespace orlumi::testing_support {

class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  /// The folder's path, without a trailing "/".
  const std::string& path() const { return m_path; }
  /// The folder joined with a relative path.
  std::string at(std::string_view rel) const;
  /// Writes a file below the folder, creating its folders; returns its path.
  std::string write(std::string_view rel, std::string_view content) const;
  /// The bytes of a file below the folder ("<missing>" when it cannot be read).
  std::string read(std::string_view rel) const;
  /// Whether anything (a dangling link included) has that name.
  bool exists(std::string_view rel) const;
  /// The names standing directly in the folder, sorted.
  std::set<std::string> names() const;

 private:
  std::string m_path;
};

/// A file name of `letters` Tamil letters (three bytes each) and `rest`: a
/// name of many bytes in few characters, near the file system's limit.
std::string tamil_name(int letters, std::string_view rest);

}  // namespace orlumi::testing_support
