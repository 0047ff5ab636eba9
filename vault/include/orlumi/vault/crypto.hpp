#pragma once
// The one place where keys are derived from secrets, data is sealed and opened
// with authenticated encryption and random bytes are drawn. Stateless; safe
// from any thread. Algorithms as their standards define them: AES-256-GCM,
// HMAC-SHA-256, PBKDF2-HMAC-SHA-256 and Argon2id (version 0x13).

#include <array>
#include <optional>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/expected.hpp"
#include "orlumi/vault/crypto_error.hpp"
#include "orlumi/vault/key.hpp"

namespace orlumi::vault::crypto {

using Bytes = std::vector<std::uint8_t>;

/// Length of the random nonce at the front of sealed bytes.
inline constexpr std::size_t kNonceLength = 12;
/// Length of the authentication tag at the end of sealed bytes.
inline constexpr std::size_t kTagLength = 16;

/// Argon2id costs: memory in KiB, passes, lanes.
struct ArgonCosts {
  std::uint32_t m = 0;
  std::uint32_t t = 0;
  std::uint32_t p = 0;
};

/// The costs of every new note envelope and every new vault.
inline constexpr ArgonCosts kDefaultArgonCosts{19456, 2, 1};

/// The most a stored envelope or manifest may ask of a derivation. Costs come
/// from files that anyone can craft, and a derivation holds the command (and
/// with it the interface) until it ends; beyond these it is refused instead.
struct ArgonCeiling {
  /// Memory in KiB.
  std::uint32_t m = 0;
  /// Passes.
  std::uint32_t t = 0;
  /// Lanes: each pass starts a thread per lane four times.
  std::uint32_t p = 0;
  /// Memory times passes, in KiB: what bounds the time spent hashing memory.
  std::uint64_t work = 0;
  /// Passes times lanes: what bounds the threads started (four per lane and
  /// pass), which cost time of their own however little memory is asked.
  std::uint32_t passes_times_lanes = 0;
};

/// 256 MiB, 64 passes, 16 lanes, 1 GiB of memory passed over in all and 64
/// passes times lanes. The worst accepted derivations are the corners of the
/// memory bound (256 MiB over 4 passes, in 1 or 16 lanes: about 1.5 s and at
/// most 256 threads); with passes times lanes bounded too, no small-memory
/// corner costs more (16 MiB over 64 passes in 16 lanes started 4,096
/// threads). The costs every new envelope and vault use ask 19 MiB twice.
inline constexpr ArgonCeiling kArgonCeiling{256 * 1024, 64, 16, 1024 * 1024, 64};

/// The bytes of a text, as the secrets and plaintexts reach the algorithms.
std::span<const std::uint8_t> bytes_of(std::string_view text);

/// HMAC-SHA-256 of `data` under `key` (any key length).
std::array<std::uint8_t, 32> hmac_sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

/// Whether Argon2id accepts these costs: 1 <= p <= 0xFFFFFF, t >= 1, m >= 8,
/// m >= 8p, and they stay within `kArgonCeiling`. `CryptoError::KeyDerivation`
/// otherwise.
Expected<void, CryptoError> check_argon_costs(ArgonCosts costs);

/// Argon2id (v0x13, 32-byte output, no secret value or associated data) of the
/// secret's bytes. The costs are checked first; any refusal, the salt shorter
/// than 8 bytes included, is `CryptoError::KeyDerivation`.
Expected<Key, CryptoError> derive_kek_argon2(std::string_view secret, std::span<const std::uint8_t> salt,
                                             ArgonCosts costs);

/// PBKDF2-HMAC-SHA-256 of the secret's bytes, one 32-byte output block.
Key derive_kek_pbkdf2(std::string_view secret, std::span<const std::uint8_t> salt, std::uint32_t iterations);

/// AES-256-GCM under `key` with a fresh random nonce: nonce, ciphertext, tag.
Expected<Bytes, CryptoError> seal(const Key& key, std::span<const std::uint8_t> plaintext,
                                  std::span<const std::uint8_t> associated_data);

/// The reverse of `seal`: fewer than 12 bytes is `CryptoError::Malformed`, any
/// failed authentication (too short for a tag, wrong key, altered bytes, other
/// associated data) `CryptoError::Decrypt`.
Expected<Bytes, CryptoError> open(const Key& key, std::span<const std::uint8_t> sealed,
                                  std::span<const std::uint8_t> associated_data);

/// Fills the buffer from the operating system's random source. A failing
/// source ends the process ("OS CSRNG unavailable"); no other source is used.
void random_bytes(std::span<std::uint8_t> out);

/// A fresh random key.
Key random_key();

/// A fixed number of fresh random bytes.
template <std::size_t N>
std::array<std::uint8_t, N> random_array() {
  std::array<std::uint8_t, N> out{};
  random_bytes(out);
  return out;
}

/// The key held in `bytes` when there are exactly 32 of them; the bytes are
/// wiped either way.
std::optional<Key> take_key(std::vector<std::uint8_t>& bytes);

/// Overwrites bytes that held secret material with zeros.
void wipe(std::span<std::uint8_t> bytes) noexcept;
/// Overwrites a text that held secret material with zeros (its length stays).
void wipe(std::string& text) noexcept;

/// Ends the process after a failure of the random source with this `errno`.
[[noreturn]] void random_source_failed(int error_number);

}  // namespace orlumi::vault::crypto
