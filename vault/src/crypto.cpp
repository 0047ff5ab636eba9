/*
 * Derives, makes and uses the vault's keys with OpenSSL, libargon2 and the kernel's random source.
 * A secret and salt become a Key through Argon2id or PBKDF2; seal and open use a Key for
 * AES-256-GCM, and take_key turns raw bytes back into one. Sealed data is laid out as nonce,
 * ciphertext, tag, and opens only with the key and associated data it was sealed with. A failing
 * random source ends the process instead of returning an error.
 */
#include "orlumi/vault/crypto.hpp"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <argon2.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace orlumi::vault::crypto {

std::string_view display_text(CryptoError error) {
  switch (error) {
    case CryptoError::KeyDerivation:
      return "key derivation failed";
    case CryptoError::Encrypt:
      return "encryption failed";
    case CryptoError::Decrypt:
      return "decryption failed (wrong key or corrupt data)";
    case CryptoError::Malformed:
      return "malformed ciphertext envelope";
  }
  return "key derivation failed";
}

namespace {

// Some OpenSSL and libargon2 entries refuse a null pointer even for zero bytes.
const std::uint8_t kNothing = 0;

const std::uint8_t* data_or_nothing(std::span<const std::uint8_t> bytes) {
  return bytes.empty() ? &kNothing : bytes.data();
}

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// EVP lengths are ints: long inputs go through in slices.
constexpr std::size_t kSlice = std::size_t{1} << 30;

// The null output pointer tells EVP that this input is authenticated but not encrypted. It must
// all be fed before the first transform call; empty data makes no call.
bool feed_associated_data(EVP_CIPHER_CTX* context, std::span<const std::uint8_t> data, bool encrypting) {
  for (std::size_t at = 0; at < data.size(); at += kSlice) {
    const int length = static_cast<int>(std::min(kSlice, data.size() - at));
    int ignored = 0;
    const int ok = encrypting ? EVP_EncryptUpdate(context, nullptr, &ignored, data.data() + at, length)
                              : EVP_DecryptUpdate(context, nullptr, &ignored, data.data() + at, length);
    if (ok != 1) {
      return false;
    }
  }
  return true;
}

// Works through 2.5 GiB as two calls of 1073741824 bytes and one of 536870912, each fitting an
// int. GCM output is as long as its input, so out needs in.size() bytes. Decrypted bytes stay
// unverified until the final call checks the tag.
bool transform(EVP_CIPHER_CTX* context, std::span<const std::uint8_t> in, std::uint8_t* out, bool encrypting) {
  for (std::size_t at = 0; at < in.size(); at += kSlice) {
    const int length = static_cast<int>(std::min(kSlice, in.size() - at));
    int written = 0;
    const int ok = encrypting ? EVP_EncryptUpdate(context, out + at, &written, in.data() + at, length)
                              : EVP_DecryptUpdate(context, out + at, &written, in.data() + at, length);
    if (ok != 1 || written != length) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::array<std::uint8_t, 32> hmac_sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
  std::array<std::uint8_t, 32> out{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), data_or_nothing(key), static_cast<int>(key.size()), data_or_nothing(data), data.size(), out.data(),
       &length);
  return out;
}

// Argon2 needs at least 8 units of memory per lane, so p = 4 requires m >= 32. The ceilings are
// checked before derivation because costs can come from manifest text, and Argon2 would allocate
// whatever memory they ask for.
Expected<void, CryptoError> check_argon_costs(ArgonCosts costs) {
  const bool accepted_by_argon2 = costs.p >= 1 && costs.p <= 0xFFFFFF && costs.t >= 1 && costs.m >= 8 &&
                                  std::uint64_t{costs.m} >= std::uint64_t{8} * costs.p;
  // The products are taken in 64 bits: in 32 bits, 65536 * 65536 would wrap to 0 and pass the
  // ceiling.
  const bool under_ceiling = costs.m <= kArgonCeiling.m && costs.t <= kArgonCeiling.t && costs.p <= kArgonCeiling.p &&
                             std::uint64_t{costs.m} * costs.t <= kArgonCeiling.work &&
                             std::uint64_t{costs.t} * costs.p <= kArgonCeiling.passes_times_lanes;
  if (!accepted_by_argon2 || !under_ceiling) {
    return unexpected(CryptoError::KeyDerivation);
  }
  return {};
}

Expected<Key, CryptoError> derive_kek_argon2(std::string_view secret, std::span<const std::uint8_t> salt,
                                             ArgonCosts costs) {
  if (auto checked = check_argon_costs(costs); !checked) {
    return unexpected(checked.error());
  }
  Key key;
  auto out = key.mutable_bytes();
  const auto password = bytes_of(secret);
  // The costs go in as passes, memory, lanes. Argon2 refuses a salt under 8 bytes, which comes
  // back as KeyDerivation like its other failures.
  const int result = argon2id_hash_raw(costs.t, costs.m, costs.p, data_or_nothing(password), password.size(),
                                       data_or_nothing(salt), salt.size(), out.data(), out.size());
  if (result != ARGON2_OK) {
    return unexpected(CryptoError::KeyDerivation);
  }
  return key;
}

// OpenSSL takes the iteration count as an int, so 3000000000 is cut to 2147483647 instead of
// turning negative.
Key derive_kek_pbkdf2(std::string_view secret, std::span<const std::uint8_t> salt, std::uint32_t iterations) {
  Key key;
  auto out = key.mutable_bytes();
  const auto password = bytes_of(secret);
  // Only an allocation failure inside OpenSSL could make this fail; the key
  // then stays all zeros and opens nothing.
  PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(data_or_nothing(password)), static_cast<int>(password.size()),
                    data_or_nothing(salt), static_cast<int>(salt.size()),
                    static_cast<int>(std::min<std::uint32_t>(iterations, INT_MAX)), EVP_sha256(),
                    static_cast<int>(out.size()), out.data());
  return key;
}

Expected<Bytes, CryptoError> seal(const Key& key, std::span<const std::uint8_t> plaintext,
                                  std::span<const std::uint8_t> associated_data) {
  Bytes sealed(kNonceLength + plaintext.size() + kTagLength);
  // Each call needs a new nonce: repeating one under the same key breaks GCM's secrecy and its
  // authentication.
  random_bytes(std::span(sealed).first(kNonceLength));
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes().data(), sealed.data()) != 1 ||
      !feed_associated_data(context.get(), associated_data, true) ||
      !transform(context.get(), plaintext, sealed.data() + kNonceLength, true)) {
    return unexpected(CryptoError::Encrypt);
  }
  int ignored = 0;
  std::uint8_t* tag = sealed.data() + kNonceLength + plaintext.size();
  // GCM has no padding, so the final call writes nothing at tag; it completes the tag, which can
  // only be fetched afterwards.
  if (EVP_EncryptFinal_ex(context.get(), tag, &ignored) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLength), tag) != 1) {
    return unexpected(CryptoError::Encrypt);
  }
  return sealed;
}

Expected<Bytes, CryptoError> open(const Key& key, std::span<const std::uint8_t> sealed,
                                  std::span<const std::uint8_t> associated_data) {
  // Input too short for a nonce is Malformed; input with a nonce but no room for a tag is Decrypt.
  if (sealed.size() < kNonceLength) {
    return unexpected(CryptoError::Malformed);
  }
  if (sealed.size() < kNonceLength + kTagLength) {
    return unexpected(CryptoError::Decrypt);
  }
  // The size checks keep this subtraction from wrapping. At the smallest accepted size the
  // ciphertext is empty, yet the tag must still match.
  const auto ciphertext = sealed.subspan(kNonceLength, sealed.size() - kNonceLength - kTagLength);
  std::array<std::uint8_t, kTagLength> tag{};
  std::copy(sealed.end() - kTagLength, sealed.end(), tag.begin());
  Bytes plaintext(ciphertext.size());
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.bytes().data(), sealed.data()) != 1 ||
      !feed_associated_data(context.get(), associated_data, false) ||
      !transform(context.get(), ciphertext, plaintext.data(), false) ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLength), tag.data()) != 1) {
    return unexpected(CryptoError::Decrypt);
  }
  int ignored = 0;
  // The tag is compared here, after all the ciphertext has gone through, so plaintext must not be
  // used any earlier.
  if (EVP_DecryptFinal_ex(context.get(), plaintext.data() + plaintext.size(), &ignored) != 1) {
    // Nothing of an unauthenticated plaintext is handed out.
    OPENSSL_cleanse(plaintext.data(), plaintext.size());
    return unexpected(CryptoError::Decrypt);
  }
  return plaintext;
}

void random_bytes(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
    // resumes at filled until out is full.
    const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      random_source_failed(errno);
    }
    filled += static_cast<std::size_t>(got);
  }
}

Key random_key() {
  Key key;
  random_bytes(key.mutable_bytes());
  return key;
}

// The source is zeroed whether or not its length fits, but it keeps its size. A wrong length shows
// only as an empty optional.
std::optional<Key> take_key(std::vector<std::uint8_t>& bytes) {
  std::optional<Key> key;
  if (bytes.size() == kKeyLength) {
    key.emplace(std::span<const std::uint8_t, kKeyLength>(bytes.data(), kKeyLength));
  }
  wipe(bytes);
  return key;
}

void wipe(std::span<std::uint8_t> bytes) noexcept { OPENSSL_cleanse(bytes.data(), bytes.size()); }

void wipe(std::string& text) noexcept { OPENSSL_cleanse(text.data(), text.size()); }

void random_source_failed(int error_number) {
  // No key may ever be made from other bytes, and no caller may turn this
  // into an error text: the process stops here.
  std::fprintf(stderr, "OS CSRNG unavailable: %s (os error %d)\n", std::strerror(error_number), error_number);
  // _Exit runs no destructors or exit handlers and need not flush streams, so the message is
  // flushed first.
  std::fflush(stderr);
  std::_Exit(101);
}

}  // namespace orlumi::vault::crypto
