#pragma once
// The note-protection commands' error: what went wrong, kept typed up to the
// command layer, which answers with its text.

#include <cstdint>
#include <string>
#include <utility>

#include "orlumi/vault/crypto_error.hpp"

namespace orlumi::vault {

/// A failure of protecting, unlocking or saving one password-protected note.
struct NoteError {
  enum class Kind : std::uint8_t {
    File,              ///< a read or write of the note failed: the file error's text
    Crypto,            ///< a wrapped `CryptoError`, shown by its own text
    WrongPassword,     ///< "wrong password" (or data altered since it was sealed)
    NotUnlocked,       ///< "note is not unlocked"
    AlreadyProtected,  ///< "note is already password-protected"
    LockPoisoned,      ///< "protected-notes lock poisoned"
  };

  Kind kind = Kind::File;
  crypto::CryptoError crypto = crypto::CryptoError::Malformed;  ///< for `Kind::Crypto`
  std::string detail;                                           ///< for `Kind::File`

  /// An error of a kind that carries nothing.
  static NoteError of(Kind kind) { return {kind, crypto::CryptoError::Malformed, {}}; }
  /// A wrapped crypto error, shown by its own text.
  static NoteError from(crypto::CryptoError error) { return {Kind::Crypto, error, {}}; }
  /// A failed read or write, by the file error's text.
  static NoteError file(std::string file_text) {
    return {Kind::File, crypto::CryptoError::Malformed, std::move(file_text)};
  }

  /// The display text the commands answer with.
  std::string text() const;
};

}  // namespace orlumi::vault
