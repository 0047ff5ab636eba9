#pragma once
// The four ways a cryptographic operation fails, with the texts users see.

#include <cstdint>
#include <string_view>

namespace orlumi::vault::crypto {

/// What went wrong in a derivation, a sealing, an opening or a decoding.
enum class CryptoError : std::uint8_t {
  KeyDerivation,
  Encrypt,
  Decrypt,
  Malformed,
};

/// "key derivation failed", "encryption failed",
/// "decryption failed (wrong key or corrupt data)", "malformed ciphertext envelope".
std::string_view display_text(CryptoError error);

}  // namespace orlumi::vault::crypto
