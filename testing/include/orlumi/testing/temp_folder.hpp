#pragma once
// Test support: a fresh folder below the system's temporary folder, removed
// with everything in it when the test ends.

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

 private:
  std::string m_path;
};

}  // namespace orlumi::testing_support
