/*
 * Reads and writes the vault manifest as JSON and handles the keys it stores in wrapped form. From
 * a parsed manifest, kek_from decodes a salt and derives a key from a secret, and unwrap_dek uses
 * such a key to open a wrapped copy of the data key. wrap_dek does the reverse, so both must pass
 * the same kWrapLabel. The recovery code functions turn random bytes into grouped capitals and
 * digits.
 */
#include "orlumi/vault/manifest.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "orlumi/core/json.hpp"
#include "orlumi/vault/codec.hpp"
#include "record_reader.hpp"

namespace orlumi::vault {

using json::Json;

using detail::RecordReader;

Expected<Manifest, std::string> parse_manifest(std::string_view text) {
  auto parsed = detail::parse_record(text, "Manifest");
  if (!parsed) {
    return unexpected(std::move(parsed).error());
  }
  RecordReader reader(*parsed);
  Manifest manifest;
  manifest.v = reader.u32("v");
  manifest.kdf = reader.string("kdf");
  if (const Json* argon = reader.field("argon")) {
    if (!argon->is_object()) {
      reader.fail(json::invalid_type(*argon, "struct ArgonParams"));
    } else {
      RecordReader params(*argon);
      manifest.argon.m_cost = params.u32("mCost");
      manifest.argon.t_cost = params.u32("tCost");
      manifest.argon.p_cost = params.u32("pCost");
      // The nested reader keeps its own failure, so it is passed on; otherwise a bad cost would
      // escape the final check.
      if (params.failed()) {
        reader.fail(params.message());
      }
    }
  }
  manifest.pass_salt = reader.string("passSalt");
  manifest.rec_salt = reader.string("recSalt");
  manifest.wrapped_by_pass = reader.string("wrappedByPass");
  manifest.wrapped_by_recovery = reader.string("wrappedByRecovery");
  // Reading goes on past a bad field, so the manifest may be returned only after this check.
  if (reader.failed()) {
    return unexpected(reader.message());
  }
  return manifest;
}

// The key names must match those parse_manifest reads, or a written manifest could not be read
// back.
std::string manifest_text(const Manifest& manifest) {
  Json argon = Json::object();
  argon["mCost"] = manifest.argon.m_cost;
  argon["tCost"] = manifest.argon.t_cost;
  argon["pCost"] = manifest.argon.p_cost;
  Json object = Json::object();
  object["v"] = manifest.v;
  object["kdf"] = manifest.kdf;
  object["argon"] = std::move(argon);
  object["passSalt"] = manifest.pass_salt;
  object["recSalt"] = manifest.rec_salt;
  object["wrappedByPass"] = manifest.wrapped_by_pass;
  object["wrappedByRecovery"] = manifest.wrapped_by_recovery;
  // Every string came from the strict reader or from this program: valid UTF-8.
  return object.dump(2);
}

// A wrong secret is not noticed here: it simply derives another key, which unwrap_dek then fails
// to open with. Changed costs or salt have the same effect.
Expected<crypto::Key, VaultError> Manifest::kek_from(std::string_view secret, std::string_view salt_b64) const {
  auto salt = crypto::b64_decode(salt_b64);
  if (!salt) {
    return unexpected(VaultError::from(salt.error()));
  }
  auto kek = crypto::derive_kek_argon2(secret, *salt, argon.costs());
  if (!kek) {
    return unexpected(VaultError::from(kek.error()));
  }
  return std::move(*kek);
}

namespace vfs {

Expected<std::string, VaultError> wrap_dek(const crypto::Key& kek, const crypto::Key& dek) {
  auto sealed = crypto::seal(kek, dek.bytes(), crypto::bytes_of(kWrapLabel));
  if (!sealed) {
    return unexpected(VaultError::from(sealed.error()));
  }
  return crypto::b64_encode(*sealed);
}

// Failed authentication means WrongSecret, since altered bytes and a wrong key look alike. Data
// that authenticates but has the wrong length for a key is reported as corrupt.
Expected<crypto::Key, VaultError> unwrap_dek(const crypto::Key& kek, std::string_view wrapped_b64) {
  auto wrapped = crypto::b64_decode(wrapped_b64);
  if (!wrapped) {
    return unexpected(VaultError::from(wrapped.error()));
  }
  if (wrapped->size() < crypto::kNonceLength) {
    return unexpected(VaultError::of(VaultError::Kind::WrongSecret));
  }
  auto plain = crypto::open(kek, *wrapped, crypto::bytes_of(kWrapLabel));
  if (!plain) {
    return unexpected(VaultError::of(VaultError::Kind::WrongSecret));
  }
  auto dek = crypto::take_key(*plain);
  if (!dek) {
    return unexpected(VaultError::corrupt(corrupt_detail::kDekLength));
  }
  return std::move(*dek);
}

// Drops +, / and = and raises letters to capitals, so abCd9+Zx would become ABCD-9ZX. At most 24
// characters are kept, making six groups of four.
std::string recovery_code_from(std::span<const std::uint8_t, 20> bytes) {
  const std::string encoded = crypto::b64_encode(bytes);
  std::string kept;
  for (const char c : encoded) {
    if (kept.size() == 24) {
      break;
    }
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter || (c >= '0' && c <= '9')) {
      kept += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  std::string code;
  for (std::size_t at = 0; at < kept.size(); at += 4) {
    if (at > 0) {
      code += '-';
    }
    code += kept.substr(at, 4);
  }
  return code;
}

std::string generate_recovery_code() {
  auto bytes = crypto::random_array<20>();
  std::string code = recovery_code_from(bytes);
  crypto::wipe(bytes);
  return code;
}

}  // namespace vfs
}  // namespace orlumi::vault
