/*
 * Gives a test its own folder, created by mkdtemp and removed with its contents on destruction.
 * The methods taking a relative path resolve it through at, which joins text and does not
 * normalise it.
 */
#include "orlumi/testing/temp_folder.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orlumi::testing_support {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // mkdtemp overwrites the six X characters in place, so this must be a writable string;
  // afterwards it holds the real path.
  std::string pattern = (fs::temp_directory_path() / "orlumi-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  m_path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  // Tests take permissions away; give them back so everything can be removed.
  for (auto it = fs::recursive_directory_iterator(m_path, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    // Changing permissions follows links and could touch a target outside the folder. A directory
    // gets its rights here before the increment descends into it.
    if (!it->is_symlink()) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(m_path, error);
}

std::string TempFolder::at(std::string_view rel) const { return m_path + "/" + std::string(rel); }

std::string TempFolder::write(std::string_view rel, std::string_view content) const {
  const fs::path target = at(rel);
  fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return target.string();
}

std::string TempFolder::read(std::string_view rel) const {
  std::ifstream in(at(rel), std::ios::binary);
  // Any failure to open gives this text, not just absence.
  if (!in) {
    return "<missing>";
  }
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempFolder::exists(std::string_view rel) const {
  std::error_code error;
  // The link itself is examined, so a dangling symbolic link counts as existing.
  return fs::exists(fs::symlink_status(at(rel), error));
}

std::set<std::string> TempFolder::names() const {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_path)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Makes names whose byte length exceeds their character count: 2 letters and ".md" are 5
// characters but 9 bytes in UTF-8.
std::string tamil_name(int letters, std::string_view rest) {
  std::string name;
  for (int i = 0; i < letters; ++i) {
    name += "\xE0\xAE\xA4";  // U+0BA4 TAMIL LETTER TA
  }
  return name + std::string(rest);
}

}  // namespace orlumi::testing_support
