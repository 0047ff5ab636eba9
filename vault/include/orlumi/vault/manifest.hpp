#pragma once
// The vault manifest `.orlumi/vault.json`: the Argon2id costs, the two salts
// and the data key wrapped under the passphrase and under the recovery code.
// It is the only wrapped copy of the data key, so it is read strictly and
// written byte for byte the same way by every build.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "orlumi/core/expected.hpp"
#include "orlumi/vault/crypto.hpp"
#include "orlumi/vault/vault_error.hpp"

namespace orlumi::vault {

/// The Argon2id costs stored in the manifest.
struct ArgonParams {
  std::uint32_t m_cost = 0;  ///< memory in KiB
  std::uint32_t t_cost = 0;  ///< passes
  std::uint32_t p_cost = 0;  ///< lanes

  crypto::ArgonCosts costs() const { return {m_cost, t_cost, p_cost}; }
};

/// The parsed manifest. `v` and `kdf` are kept and written back, never examined.
struct Manifest {
  std::uint32_t v = 3;
  std::string kdf = "argon2id";
  ArgonParams argon;
  std::string pass_salt;
  std::string rec_salt;
  std::string wrapped_by_pass;
  std::string wrapped_by_recovery;

  /// The KEK of a passphrase or recovery code: the salt decoded from Base64
  /// (`Malformed` when it is not), the costs checked before any work
  /// (`KeyDerivation`), then Argon2id with the manifest's costs.
  Expected<crypto::Key, VaultError> kek_from(std::string_view secret, std::string_view salt_b64) const;
};

/// Reads a manifest: one JSON object, nothing but white space after it, every
/// key required with its type, a repeated key refused, unknown keys skipped.
/// The error is the reader's message.
Expected<Manifest, std::string> parse_manifest(std::string_view text);

/// The manifest pretty-printed: keys in their fixed order, two-space indent,
/// no line break after the closing brace.
std::string manifest_text(const Manifest& manifest);

namespace vfs {

/// The fixed authenticated data of every wrapping of the data key.
inline constexpr std::string_view kWrapLabel = "dek";

/// The data key sealed under a KEK with the wrap label (60 bytes), in Base64.
Expected<std::string, VaultError> wrap_dek(const crypto::Key& kek, const crypto::Key& dek);

/// Opens a wrapped data key: bad Base64 is `Malformed`, fewer than 12 bytes
/// or a failed authentication `WrongSecret`, other than 32 bytes `Corrupt`
/// ("DEK length").
Expected<crypto::Key, VaultError> unwrap_dek(const crypto::Key& kek, std::string_view wrapped_b64);

/// A fresh recovery code: usually six groups of four upper-case letters and
/// digits joined by "-".
std::string generate_recovery_code();

/// The recovery code made from 20 random bytes: their Base64 text's letters
/// and digits, at most 24 of them, upper-cased, in groups of 4 joined by "-".
std::string recovery_code_from(std::span<const std::uint8_t, 20> bytes);

}  // namespace vfs
}  // namespace orlumi::vault
