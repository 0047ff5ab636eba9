/*
 * Gives the text for each kind of vault error. Kinds with an underlying cause append `detail`
 * after a fixed lead, and the crypto and size-limit texts come from their own modules, so their
 * wording is kept in one place.
 */
#include "orlumi/vault/vault_error.hpp"

#include "orlumi/workspace/assets.hpp"

namespace orlumi::vault {

std::string VaultError::text() const {
  switch (kind) {
    case Kind::Crypto:
      return std::string(crypto::display_text(crypto));
    case Kind::Io:
      return "io error: " + detail;
    case Kind::Json:
      return "json error: " + detail;
    case Kind::NoVault:
      return "no encrypted vault at this location";
    case Kind::VaultExists:
      return "an encrypted vault already exists here";
    case Kind::WrongSecret:
      return "wrong passphrase or recovery code";
    case Kind::NotFound:
      return "note not found in vault";
    case Kind::Corrupt:
      return "corrupt vault data: " + detail;
    case Kind::Keychain:
      return "keychain error: " + detail;
    case Kind::LockPoisoned:
      return "vault lock poisoned";
    case Kind::Locked:
      return "vault is locked";
    case Kind::TooLargeToInline:
      return std::string(workspace::kTooLargeToInline);
  }
  // Reached when `kind` holds a value outside the enumerators. With no default case above, a
  // compiler can warn when a new kind has no text.
  return "io error: " + detail;
}

}  // namespace orlumi::vault
