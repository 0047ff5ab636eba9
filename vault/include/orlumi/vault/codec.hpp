#pragma once
// Base64 and hexadecimal as the vault's stored formats write and read them.
// The decoder's tolerance (white space and "=" anywhere, short final groups)
// is part of those formats: envelopes written by hand or wrapped by a mail
// program still open.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/expected.hpp"
#include "orlumi/vault/crypto_error.hpp"

namespace orlumi::vault::crypto {

/// Standard Base64 (RFC 4648 alphabet) with "=" padding; 4 characters for
/// every started group of 3 bytes.
std::string b64_encode(std::span<const std::uint8_t> bytes);

/// Tolerant Base64: tab, line feed, form feed, carriage return, space and "="
/// are dropped wherever they stand; the rest is read in groups of 4, a final
/// group of 3 or 2 giving 2 or 1 bytes and a final single character nothing.
/// Any other character fails with `CryptoError::Malformed`.
Expected<std::vector<std::uint8_t>, CryptoError> b64_decode(std::string_view text);

/// Two lower-case hexadecimal digits per byte, high nibble first.
std::string hex_encode(std::span<const std::uint8_t> bytes);

}  // namespace orlumi::vault::crypto
