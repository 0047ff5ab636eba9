#pragma once
// Protecting single notes with their own password: the work of the commands
// note_is_protected, note_unlock, note_save, note_lock, note_protect,
// note_remove_protection and encrypt_at_rest. Failures are `NoteError`s, but
// for `encrypt_at_rest`, whose only failures are the file error's text.

#include <string>
#include <string_view>

#include "orlumi/core/expected.hpp"
#include "orlumi/vault/note_error.hpp"
#include "orlumi/vault/protected_state.hpp"

namespace orlumi::vault {

/// Whether the file's first 64 bytes begin a per-note envelope; false for a
/// file that cannot be read.
bool note_is_protected(std::string_view path);

/// Opens the note with its password, caches its key under `path` and
/// returns its text ("wrong password" for a wrong password or altered data).
Expected<std::string, NoteError> note_unlock(ProtectedState& state, std::string_view path, std::string_view password);

/// Seals `content` with the cached key of `path` and replaces the file;
/// "note is not unlocked" without a cached key. Holds the lock throughout.
Expected<void, NoteError> note_save(ProtectedState& state, std::string_view path, std::string_view content);

/// Drops the cached key of `path`, if any. A poisoned lock changes nothing.
void note_lock(ProtectedState& state, std::string_view path);

/// Replaces the plain note by its envelope and caches the new key
/// ("note is already password-protected" for an envelope).
Expected<void, NoteError> note_protect(ProtectedState& state, std::string_view path, std::string_view password);

/// Replaces the envelope by the plain text and drops the cached key.
Expected<void, NoteError> note_remove_protection(ProtectedState& state, std::string_view path,
                                                 std::string_view password);

/// Replaces the file's content with `contents` and overwrites the old content:
/// the new file is written and flushed first, then the old one (never through
/// a symbolic link) is overwritten twice, so a failed write loses nothing.
/// Missing folders are not created.
Expected<void> encrypt_at_rest(std::string_view path, std::string_view contents);

}  // namespace orlumi::vault
