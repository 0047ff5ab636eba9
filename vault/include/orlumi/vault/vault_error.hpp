#pragma once
// The vault library's error: what went wrong, kept typed up to the command
// layer, and the exact text the commands answer with.

#include <cstdint>
#include <string>
#include <string_view>

#include "orlumi/vault/crypto_error.hpp"

namespace orlumi::vault {

/// The fixed details of `VaultError::Kind::Corrupt`.
namespace corrupt_detail {
inline constexpr std::string_view kDekLength = "DEK length";
inline constexpr std::string_view kDeviceDekLength = "device DEK length";
inline constexpr std::string_view kBadMagic = "bad magic";
inline constexpr std::string_view kShortPayload = "short payload";
inline constexpr std::string_view kBadRelLength = "bad rel length";
inline constexpr std::string_view kLegacyDekLength = "legacy DEK length";
}  // namespace corrupt_detail

/// A failure of a vault operation.
struct VaultError {
  enum class Kind : std::uint8_t {
    Crypto,            ///< a wrapped `CryptoError`, shown by its own text
    Io,                ///< "io error: " and the system's text
    Json,              ///< "json error: " and the reader's message
    NoVault,           ///< "no encrypted vault at this location"
    VaultExists,       ///< "an encrypted vault already exists here"
    WrongSecret,       ///< "wrong passphrase or recovery code"
    NotFound,          ///< "note not found in vault"
    Corrupt,           ///< "corrupt vault data: " and a fixed detail
    Keychain,          ///< "keychain error: " and the credential store's text
    LockPoisoned,      ///< "vault lock poisoned": the `VaultState` lock is poisoned
    Locked,            ///< "vault is locked": a command on the open vault while none is
    TooLargeToInline,  ///< "asset too large to inline"
  };

  Kind kind = Kind::Io;
  crypto::CryptoError crypto = crypto::CryptoError::Malformed;  ///< for `Kind::Crypto`
  std::string detail;                                           ///< for `Io`, `Json`, `Corrupt` and `Keychain`

  /// An error of a kind that carries nothing.
  static VaultError of(Kind kind) { return {kind, crypto::CryptoError::Malformed, {}}; }
  /// A wrapped crypto error, shown by its own text.
  static VaultError from(crypto::CryptoError error) { return {Kind::Crypto, error, {}}; }
  /// An error of the operating system or a file read, by its display text.
  static VaultError io(std::string system_text) {
    return {Kind::Io, crypto::CryptoError::Malformed, std::move(system_text)};
  }
  /// A JSON reader's message.
  static VaultError json(std::string message) {
    return {Kind::Json, crypto::CryptoError::Malformed, std::move(message)};
  }
  /// Corrupt data, with one of the fixed details.
  static VaultError corrupt(std::string_view detail) {
    return {Kind::Corrupt, crypto::CryptoError::Malformed, std::string(detail)};
  }
  /// A credential store's failure, by the store's text.
  static VaultError keychain(std::string store_text) {
    return {Kind::Keychain, crypto::CryptoError::Malformed, std::move(store_text)};
  }

  /// The display text the commands answer with.
  std::string text() const;
};

}  // namespace orlumi::vault
