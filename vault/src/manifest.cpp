#include "orlumi/vault/manifest.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "orlumi/core/json.hpp"
#include "orlumi/vault/codec.hpp"

namespace orlumi::vault {

using json::Json;

namespace {

// One required field of a record, read by its reader; a missing or repeated
// key or a wrong type stops the whole record.
class RecordReader {
 public:
  RecordReader(const Json& object) : m_object(object) {}

  const Json* field(std::string_view key) {
    if (m_failed) {
      return nullptr;
    }
    const auto found = m_object.find(std::string(key));
    if (found == m_object.end()) {
      fail("missing field `" + std::string(key) + "`");
      return nullptr;
    }
    return &*found;
  }

  std::uint32_t u32(std::string_view key) {
    const Json* value = field(key);
    if (value == nullptr) {
      return 0;
    }
    if (value->is_number_unsigned() && value->get<std::uint64_t>() <= 0xFFFFFFFFU) {
      return static_cast<std::uint32_t>(value->get<std::uint64_t>());
    }
    if (value->is_number_integer()) {
      fail("invalid value: " + json::type_name(*value) + ", expected u32");
    } else {
      fail(json::invalid_type(*value, "u32"));
    }
    return 0;
  }

  std::string string(std::string_view key) {
    const Json* value = field(key);
    if (value == nullptr) {
      return {};
    }
    if (!value->is_string()) {
      fail(json::invalid_type(*value, "a string"));
      return {};
    }
    return value->get<std::string>();
  }

  void fail(std::string message) {
    if (!m_failed) {
      m_failed = true;
      m_message = std::move(message);
    }
  }
  bool failed() const { return m_failed; }
  std::string message() const { return m_message; }

 private:
  const Json& m_object;
  bool m_failed = false;
  std::string m_message;
};

}  // namespace

Expected<Manifest, std::string> parse_manifest(std::string_view text) {
  auto parsed = json::parse_strict(text);
  if (!parsed) {
    return unexpected(std::move(parsed).error());
  }
  if (!parsed->is_object()) {
    return unexpected(json::invalid_type(*parsed, "struct Manifest"));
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
      if (params.failed()) {
        reader.fail(params.message());
      }
    }
  }
  manifest.pass_salt = reader.string("passSalt");
  manifest.rec_salt = reader.string("recSalt");
  manifest.wrapped_by_pass = reader.string("wrappedByPass");
  manifest.wrapped_by_recovery = reader.string("wrappedByRecovery");
  if (reader.failed()) {
    return unexpected(reader.message());
  }
  return manifest;
}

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
  if (plain->size() != crypto::kKeyLength) {
    crypto::wipe(*plain);
    return unexpected(VaultError::corrupt(corrupt_detail::kDekLength));
  }
  crypto::Key dek(std::span<const std::uint8_t, crypto::kKeyLength>(plain->data(), crypto::kKeyLength));
  crypto::wipe(*plain);
  return dek;
}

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
