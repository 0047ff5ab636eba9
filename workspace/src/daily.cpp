#include "orlumi/workspace/daily.hpp"

#include <sys/stat.h>

#include "orlumi/core/files.hpp"
#include "orlumi/core/paths.hpp"
#include "orlumi/core/unicode.hpp"

namespace orlumi::workspace {

Expected<std::string> get_or_create_daily_note(std::string_view root, std::string_view date, std::string_view folder,
                                               std::string_view template_text) {
  // Only digits and hyphens name the file, so no date can reach outside the folder.
  std::string day;
  for (const char c : date) {
    if ((c >= '0' && c <= '9') || c == '-') {
      day += c;
    }
  }
  if (day.empty()) {
    return unexpected(std::string(kInvalidDate));
  }
  const std::string_view chosen = unicode::trim(folder).empty() ? std::string_view("Daily") : folder;
  const std::string folder_path = files::join_path(root, chosen);
  ORLUMI_TRY_VOID(files::create_folders(folder_path));
  const std::string file_name = day + ".md";
  const std::string note = files::join_path(folder_path, file_name);
  struct stat status {};
  if (::stat(note.c_str(), &status) != 0) {
    // Never over a note that appeared meanwhile, and never torn by a crash:
    // a half-written template would be taken for the day's note from then on.
    ORLUMI_TRY_VOID(files::create_new_file(note, template_text));
  }
  return std::string(chosen) + "/" + file_name;
}

}  // namespace orlumi::workspace
