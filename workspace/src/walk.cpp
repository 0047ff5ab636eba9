/*
 * Walks a folder tree depth first and collects its note files, each with its full path, its path
 * relative to the root and its bare name. walk_notes starts a Walker, whose walk opens one folder
 * and passes the listing to read_entries, which calls walk again for each subfolder. Both share
 * the list of found notes and a stack of the folders now open, which kind_of searches to break
 * link cycles. The first folder that cannot be opened or read ends the whole walk with its error.
 * Notes keep the order the system lists them in.
 */
#include "orlumi/workspace/walk.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "orlumi/core/file_io.hpp"
#include "orlumi/core/files.hpp"
#include "orlumi/core/paths.hpp"

namespace orlumi::workspace {

// Expects `lower` in lower case already. Only A to Z are folded, so other bytes must match exactly
// whatever the locale.
static bool equals_ascii_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    if (c != lower[i]) {
      return false;
    }
  }
  return true;
}

bool is_note_name(std::string_view name) {
  const auto extension = files::extension_of(name);
  return extension && (equals_ascii_lower(*extension, "md") || equals_ascii_lower(*extension, "markdown"));
}

bool is_skipped_folder(std::string_view name) {
  return name == "dist" || name == "target" || name == "_to_delete" || name == "node_modules";
}

namespace {

struct FolderId {
  dev_t device;
  ino_t inode;
};

enum class EntryKind { folder, folder_being_walked, other };

struct CloseDir {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

class Walker {
 public:
  explicit Walker(std::size_t limit) : m_limit(limit) {}

  Expected<void> walk(const std::string& folder, const std::string& rel_prefix) {
    // Checked on entering a folder, not per note, so the result can exceed the limit: with a limit
    // of 2, a root holding five notes yields all five, but no further folder is opened.
    if (m_notes.size() > m_limit) {
      return {};
    }
    const std::unique_ptr<DIR, CloseDir> listing(::opendir(folder.c_str()));
    if (!listing) {
      return files::detail::last_os_error();
    }
    struct stat own {};
    if (::fstat(::dirfd(listing.get()), &own) != 0) {
      return files::detail::last_os_error();
    }
    // Pushed before the entries are read and popped after, on failure too, so the stack holds
    // exactly the chain from the root to the current folder.
    m_open_folders.push_back({own.st_dev, own.st_ino});
    auto walked = read_entries(listing.get(), folder, rel_prefix);
    m_open_folders.pop_back();
    return walked;
  }

  std::vector<NoteFile> take() { return std::move(m_notes); }

 private:
  Expected<void> read_entries(DIR* listing, const std::string& folder, const std::string& rel_prefix) {
    for (;;) {
      // readdir returns null both at the end and on an error, and only errno tells them apart.
      errno = 0;
      const dirent* entry = ::readdir(listing);
      if (entry == nullptr) {
        if (errno != 0) {
          return files::detail::last_os_error();
        }
        return {};
      }
      const std::string_view name(entry->d_name);
      if (name.empty() || name.front() == '.') {
        continue;  // hidden entries, and the folder's own "." and ".."
      }
      std::string path = files::join_path(folder, name);
      const EntryKind kind = kind_of(entry->d_type, path);
      if (kind == EntryKind::folder_being_walked) {
        continue;
      }
      if (kind == EntryKind::folder) {
        if (is_skipped_folder(name)) {
          continue;
        }
        auto walked = walk(path, rel_prefix + std::string(name) + "/");
        if (!walked) {
          return walked;
        }
      } else if (is_note_name(name)) {
        std::string rel = rel_prefix + std::string(name);
        for (char& c : rel) {
          if (c == '\\') {
            c = '/';
          }
        }
        m_notes.push_back({std::move(path), std::move(rel), std::string(name)});
      }
    }
  }

  // What an entry is, symbolic links followed. A link to a folder that is
  // being walked already would loop.
  EntryKind kind_of(unsigned char type, const std::string& path) const {
    // A real folder needs no cycle check. Links, and file systems that report no type, cost a
    // stat.
    if (type == DT_DIR) {
      return EntryKind::folder;
    }
    if (type != DT_LNK && type != DT_UNKNOWN) {
      return EntryKind::other;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      return EntryKind::other;
    }
    // Only ancestors count, so two links to one unrelated folder are both walked.
    for (const FolderId& open : m_open_folders) {
      if (open.device == status.st_dev && open.inode == status.st_ino) {
        return EntryKind::folder_being_walked;
      }
    }
    return EntryKind::folder;
  }

  std::size_t m_limit;
  std::vector<NoteFile> m_notes;
  std::vector<FolderId> m_open_folders;
};

}  // namespace

Expected<std::vector<NoteFile>> walk_notes(std::string_view root, std::size_t limit) {
  Walker walker(limit);
  auto walked = walker.walk(std::string(root), "");
  if (!walked) {
    return unexpected(std::move(walked).error());
  }
  return walker.take();
}

}  // namespace orlumi::workspace
