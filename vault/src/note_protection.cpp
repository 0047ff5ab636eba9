#include "orlumi/vault/note_protection.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "orlumi/core/files.hpp"
#include "orlumi/core/shred.hpp"

namespace orlumi::vault {

namespace {

constexpr std::size_t kProtectedHead = 64;

Unexpected<NoteError> failure(NoteError::Kind kind) { return unexpected(NoteError::of(kind)); }

// A read or write of the note: its failure is the file error's text.
template <typename T>
Expected<T, NoteError> file_step(Expected<T> result) {
  if (!result) {
    return unexpected(NoteError::file(std::move(result).error()));
  }
  return std::move(*result);
}

Expected<void, NoteError> file_step(Expected<void> result) {
  if (!result) {
    return unexpected(NoteError::file(std::move(result).error()));
  }
  return {};
}

// How note_unlock and note_remove_protection show an unlock failure.
NoteError unlock_failure(crypto::CryptoError error) {
  if (error == crypto::CryptoError::Decrypt) {
    return NoteError::of(NoteError::Kind::WrongPassword);
  }
  return NoteError::from(error);
}

// Puts a key in the map, releasing (and so zeroing) any key it replaces.
Expected<void, NoteError> cache_key(ProtectedState& state, std::string_view path, pernote::NoteKey key) {
  auto keys = state.keys.lock();
  if (!keys) {
    return failure(NoteError::Kind::LockPoisoned);
  }
  (*keys)->insert_or_assign(std::string(path), std::move(key));
  return {};
}

}  // namespace

bool note_is_protected(std::string_view path) { return pernote::is_protected(files::read_head(path, kProtectedHead)); }

Expected<std::string, NoteError> note_unlock(ProtectedState& state, std::string_view path, std::string_view password) {
  ORLUMI_TRY(envelope, file_step(files::read_text_file(path)));
  auto unlocked = pernote::unlock(envelope, password);
  if (!unlocked) {
    return unexpected(unlock_failure(unlocked.error()));
  }
  ORLUMI_TRY_VOID(cache_key(state, path, std::move(unlocked->key)));
  return std::move(unlocked->text);
}

Expected<void, NoteError> note_save(ProtectedState& state, std::string_view path, std::string_view content) {
  auto keys = state.keys.lock();
  if (!keys) {
    return failure(NoteError::Kind::LockPoisoned);
  }
  const auto found = (*keys)->find(std::string(path));
  if (found == (*keys)->end()) {
    return failure(NoteError::Kind::NotUnlocked);
  }
  auto envelope = pernote::reseal(found->second, content);
  if (!envelope) {
    return unexpected(NoteError::from(envelope.error()));
  }
  return file_step(files::atomic_write(path, *envelope));
}

void note_lock(ProtectedState& state, std::string_view path) {
  if (auto keys = state.keys.lock()) {
    (*keys)->erase(std::string(path));
  }
}

Expected<void, NoteError> note_protect(ProtectedState& state, std::string_view path, std::string_view password) {
  ORLUMI_TRY(text, file_step(files::read_text_file(path)));
  if (pernote::is_protected(text)) {
    return failure(NoteError::Kind::AlreadyProtected);
  }
  auto sealed = pernote::protect(text, password);
  if (!sealed) {
    return unexpected(NoteError::from(sealed.error()));
  }
  ORLUMI_TRY_VOID(file_step(files::atomic_write(path, sealed->envelope)));
  return cache_key(state, path, std::move(sealed->key));
}

Expected<void, NoteError> note_remove_protection(ProtectedState& state, std::string_view path,
                                                 std::string_view password) {
  ORLUMI_TRY(envelope, file_step(files::read_text_file(path)));
  auto unlocked = pernote::unlock(envelope, password);
  if (!unlocked) {
    return unexpected(unlock_failure(unlocked.error()));
  }
  ORLUMI_TRY_VOID(file_step(files::atomic_write(path, unlocked->text)));
  auto keys = state.keys.lock();
  if (!keys) {
    return failure(NoteError::Kind::LockPoisoned);
  }
  (*keys)->erase(std::string(path));
  return {};
}

Expected<void> encrypt_at_rest(std::string_view path, std::string_view contents) {
  // A handle on the file being replaced (not on a link standing in its place)
  // reaches its old content after the rename, once the new file is on disk.
  const std::string target(path);
  int old_file = -1;
  struct stat status {};
  if (::lstat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
    old_file = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  }
  auto written = files::replace_file(path, contents, files::kWorkspaceTemp, files::Parents::must_exist);
  if (old_file >= 0) {
    // Only a file that the new one replaced is overwritten. Where the write
    // landed in the old file itself (a path that names the same file as its
    // sibling, as one cut short by a NUL byte does) that file now holds the
    // new content, and overwriting it would destroy what was just written.
    struct stat held {};
    struct stat now {};
    const bool replaced = ::fstat(old_file, &held) == 0 &&
                          (::stat(target.c_str(), &now) != 0 || now.st_dev != held.st_dev || now.st_ino != held.st_ino);
    if (written && replaced) {
      // Overwrite failures are not reported: the new content is in place.
      (void)files::overwrite_passes("/proc/self/fd/" + std::to_string(old_file));
    }
    ::close(old_file);
  }
  return written;
}

}  // namespace orlumi::vault
