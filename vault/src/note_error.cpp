/*
 * Turns a note error into text: file errors give their stored detail, crypto errors the wording of
 * crypto::display_text, and the other kinds a fixed phrase.
 */
#include "orlumi/vault/note_error.hpp"

namespace orlumi::vault {

std::string NoteError::text() const {
  switch (kind) {
    case Kind::File:
      return detail;
    case Kind::Crypto:
      return std::string(crypto::display_text(crypto));
    case Kind::WrongPassword:
      return "wrong password";
    case Kind::NotUnlocked:
      return "note is not unlocked";
    case Kind::AlreadyProtected:
      return "note is already password-protected";
    case Kind::LockPoisoned:
      return "protected-notes lock poisoned";
  }
  return detail;
}

}  // namespace orlumi::vault
