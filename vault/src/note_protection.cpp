#include "orlumi/vault/note_protection.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "orlumi/workspace/files.hpp"
#include "orlumi/workspace/shred.hpp"

namespace orlumi::vault {

namespace {

constexpr std::string_view kLockPoisoned = "protected-notes lock poisoned";
constexpr std::size_t kProtectedHead = 64;

// How note_unlock and note_remove_protection show an unlock failure.
std::string pernote_err(crypto::CryptoError error) {
  if (error == crypto::CryptoError::Decrypt) {
    return "wrong password";
  }
  return std::string(crypto::display_text(error));
}

Unexpected<std::string> crypto_failure(crypto::CryptoError error) {
  return unexpected(std::string(crypto::display_text(error)));
}

// Puts a key in the map, releasing (and so zeroing) any key it replaces.
Expected<void> cache_key(ProtectedState& state, std::string_view path, pernote::NoteKey key) {
  auto keys = state.keys.lock();
  if (!keys) {
    return unexpected(std::string(kLockPoisoned));
  }
  (*keys)->insert_or_assign(std::string(path), std::move(key));
  return {};
}

}  // namespace

bool note_is_protected(std::string_view path) { return pernote::is_protected(workspace::read_head(path, kProtectedHead)); }

Expected<std::string> note_unlock(ProtectedState& state, std::string_view path, std::string_view password) {
  auto envelope = workspace::read_text_file(path);
  if (!envelope) {
    return envelope;
  }
  auto unlocked = pernote::unlock(*envelope, password);
  if (!unlocked) {
    return unexpected(pernote_err(unlocked.error()));
  }
  if (auto cached = cache_key(state, path, std::move(unlocked->key)); !cached) {
    return unexpected(std::move(cached).error());
  }
  return std::move(unlocked->text);
}

Expected<void> note_save(ProtectedState& state, std::string_view path, std::string_view content) {
  auto keys = state.keys.lock();
  if (!keys) {
    return unexpected(std::string(kLockPoisoned));
  }
  const auto found = (*keys)->find(std::string(path));
  if (found == (*keys)->end()) {
    return unexpected("note is not unlocked");
  }
  auto envelope = pernote::reseal(found->second, content);
  if (!envelope) {
    return crypto_failure(envelope.error());
  }
  return workspace::atomic_write(path, *envelope);
}

void note_lock(ProtectedState& state, std::string_view path) {
  if (auto keys = state.keys.lock()) {
    (*keys)->erase(std::string(path));
  }
}

Expected<void> note_protect(ProtectedState& state, std::string_view path, std::string_view password) {
  auto text = workspace::read_text_file(path);
  if (!text) {
    return unexpected(std::move(text).error());
  }
  if (pernote::is_protected(*text)) {
    return unexpected("note is already password-protected");
  }
  auto sealed = pernote::protect(*text, password);
  if (!sealed) {
    return crypto_failure(sealed.error());
  }
  if (auto written = workspace::atomic_write(path, sealed->envelope); !written) {
    return written;
  }
  return cache_key(state, path, std::move(sealed->key));
}

Expected<void> note_remove_protection(ProtectedState& state, std::string_view path, std::string_view password) {
  auto envelope = workspace::read_text_file(path);
  if (!envelope) {
    return unexpected(std::move(envelope).error());
  }
  auto unlocked = pernote::unlock(*envelope, password);
  if (!unlocked) {
    return unexpected(pernote_err(unlocked.error()));
  }
  if (auto written = workspace::atomic_write(path, unlocked->text); !written) {
    return written;
  }
  auto keys = state.keys.lock();
  if (!keys) {
    return unexpected(std::string(kLockPoisoned));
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
  auto written = workspace::replace_file(path, contents, workspace::kWorkspaceTemp, workspace::Parents::must_exist);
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
      (void)workspace::overwrite_passes("/proc/self/fd/" + std::to_string(old_file));
    }
    ::close(old_file);
  }
  return written;
}

}  // namespace orlumi::vault
