#pragma once
// The password envelope of a single protected note: one line of text holding
// the Argon2id costs, the salt and the sealed note, readable anywhere with the
// password alone. Also the prefixes by which the whole program recognises an
// encrypted note.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "orlumi/core/expected.hpp"
#include "orlumi/vault/crypto.hpp"
#include "orlumi/vault/crypto_error.hpp"
#include "orlumi/vault/key.hpp"

namespace orlumi::vault::pernote {

/// Any note whose text begins with this counts as encrypted.
inline constexpr std::string_view kEncryptedPrefix = "ORLUMI-ENC:";
/// The prefix of a per-note envelope, the only form a password opens.
inline constexpr std::string_view kEnvelopePrefix = "ORLUMI-ENC:v3n:";
/// The prefix of a note of the legacy scheme, read only by the migration.
inline constexpr std::string_view kLegacyPrefix = "ORLUMI-ENC:v1:";
/// Length of an envelope's salt.
inline constexpr std::size_t kSaltLength = 16;

/// The key of one unlocked note, with the salt and costs it was derived with,
/// so that saving again keeps them. Its key bytes are zeroed when released.
struct NoteKey {
  crypto::Key key;
  std::array<std::uint8_t, kSaltLength> salt{};
  crypto::ArgonCosts costs;
};

/// A note's text together with the key that opened or sealed it.
struct Unlocked {
  std::string text;
  NoteKey key;
};

/// An envelope together with the key it was sealed under.
struct Protected {
  std::string envelope;
  NoteKey key;
};

/// True when the text begins with "ORLUMI-ENC:v3n:" (raw bytes, nothing before it).
bool is_protected(std::string_view text);

/// Seals the text under a new key from the password (fresh salt, default costs).
Expected<Protected, crypto::CryptoError> protect(std::string_view text, std::string_view password);

/// Reads the envelope, derives its key from the password and opens it.
/// Defects of form are `Malformed`, unusable costs `KeyDerivation`, a wrong
/// password or altered bytes `Decrypt`.
Expected<Unlocked, crypto::CryptoError> unlock(std::string_view envelope, std::string_view password);

/// The envelope of the text under this key: its salt and costs, a fresh nonce.
Expected<std::string, crypto::CryptoError> seal_envelope(const NoteKey& key, std::string_view text);

/// Saves an unlocked note again with its cached key; salt and costs never change.
Expected<std::string, crypto::CryptoError> reseal(const NoteKey& key, std::string_view text);

/// One cost number: trimmed, one optional leading "+", then ASCII digits that
/// fit in 32 bits. Absent, empty or anything else is `Malformed`.
Expected<std::uint32_t, crypto::CryptoError> parse_u32(std::optional<std::string_view> piece);

}  // namespace orlumi::vault::pernote
