/*
 * Checks the vault's cryptographic building blocks against published vectors and at their limits:
 * HMAC, the two key derivations, AES-256-GCM sealing and the random source. The vectors show that
 * the results agree with other implementations, while the remaining cases pin which error each
 * kind of bad input gives. Sealing and opening share one layout, a 12-byte nonce, the ciphertext
 * and a 16-byte tag, and the length checks follow from it. Argon2 costs are vetted before any
 * memory is taken, because they can come from a file.
 */
#include "orlumi/vault/crypto.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include <argon2.h>

#include "orlumi/vault/codec.hpp"
#include "test_support.hpp"

namespace orlumi::vault::crypto {
namespace {

using testing_support::bytes;
using testing_support::from_hex;

std::string hex_of(const Key& key) { return hex_encode(key.bytes()); }

// These texts reach the user unchanged through the bridge's error answers, so rewording one
// changes visible behaviour.
TEST(CryptoError, DisplayTexts) {
  EXPECT_EQ(display_text(CryptoError::KeyDerivation), "key derivation failed");
  EXPECT_EQ(display_text(CryptoError::Encrypt), "encryption failed");
  EXPECT_EQ(display_text(CryptoError::Decrypt), "decryption failed (wrong key or corrupt data)");
  EXPECT_EQ(display_text(CryptoError::Malformed), "malformed ciphertext envelope");
}

// RFC 4231, test cases 1, 2, 3, 4, 6 and 7.
TEST(Hmac, Rfc4231Vectors) {
  struct Row {
    std::vector<std::uint8_t> key;
    std::vector<std::uint8_t> data;
    const char* mac;
  };
  std::vector<std::uint8_t> key4;
  // Gives the 25 bytes 0x01 to 0x19.
  for (std::uint8_t b = 1; b <= 25; ++b) {
    key4.push_back(b);
  }
  // The 131-byte keys are longer than SHA-256's 64-byte block, so HMAC must hash them down first;
  // the shorter keys are padded with zeros instead.
  const Row rows[] = {
      {std::vector<std::uint8_t>(20, 0x0b), bytes("Hi There"),
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {bytes("Jefe"), bytes("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::vector<std::uint8_t>(20, 0xaa), std::vector<std::uint8_t>(50, 0xdd),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {key4, std::vector<std::uint8_t>(50, 0xcd), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {std::vector<std::uint8_t>(131, 0xaa), bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {std::vector<std::uint8_t>(131, 0xaa),
       bytes("This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
             "be hashed before being used by the HMAC algorithm."),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(hex_encode(hmac_sha256(row.key, row.data)), row.mac);
  }
  // An empty key and empty data are valid inputs, not errors.
  EXPECT_EQ(hex_encode(hmac_sha256({}, {})), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

// The published PBKDF2-HMAC-SHA-256 vectors ("password"/"salt", and the
// first block of RFC 7914's "passwd"/"salt").
TEST(Pbkdf2, PublishedVectors) {
  struct Row {
    const char* secret;
    const char* salt;
    std::uint32_t iterations;
    const char* key;
  };
  // One iteration yields the first HMAC output alone, and two are the least that show the outputs
  // being XORed together. The derived key is 32 bytes, exactly one HMAC-SHA-256 output, so a
  // single block is enough.
  const Row rows[] = {
      {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
      {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
      {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
      {"passwd", "salt", 1, "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(hex_of(derive_kek_pbkdf2(row.secret, bytes(row.salt), row.iterations)), row.key) << row.iterations;
  }
}

// The reference implementation's Argon2id (v0x13) vectors: no secret value,
// no associated data, exactly what the derivation uses.
TEST(Argon2, ReferenceVectors) {
  struct Row {
    const char* secret;
    std::uint32_t m;
    const char* key;
  };
  const Row rows[] = {
      {"password", 1U << 16, "093a517b09e7ff154925f8ea3645fdfbe942c8f3ed907bdfc041cb6e4fda7f72"},
      {"password", 1U << 18, "78f982b21828ce29cb15a2a11ae3ba5bb8036d382e1c90f4510370d898401053"},
      {"differentpassword", 1U << 16, "0b807ff47deae569cf0f25431034f7a6bd0c63aee42b35217d48193df41383ce"},
  };
  // Memory is counted in KiB, so the rows use 64 MiB and 256 MiB, each with two passes and one
  // lane.
  for (const auto& row : rows) {
    auto key = derive_kek_argon2(row.secret, bytes("somesalt"), {row.m, 2, 1});
    ASSERT_TRUE(key);
    EXPECT_EQ(hex_of(*key), row.key);
  }
}

// RFC 9106 section 5.3 uses a secret value and associated data, which the
// program never passes; this pins the linked library to the RFC.
TEST(Argon2, LinkedLibraryMeetsRfc9106) {
  std::vector<std::uint8_t> out(32);
  auto password = std::vector<std::uint8_t>(32, 0x01);
  auto salt = std::vector<std::uint8_t>(16, 0x02);
  auto secret = std::vector<std::uint8_t>(8, 0x03);
  auto associated = std::vector<std::uint8_t>(12, 0x04);
  // The empty braces matter: the allocation callbacks and flags not set below stay zero, which
  // makes the library use its own allocator and leave the input buffers uncleared.
  argon2_context context{};
  context.out = out.data();
  context.outlen = 32;
  context.pwd = password.data();
  context.pwdlen = 32;
  context.salt = salt.data();
  context.saltlen = 16;
  context.secret = secret.data();
  context.secretlen = 8;
  context.ad = associated.data();
  context.adlen = 12;
  context.t_cost = 3;
  // 32 KiB is the least Argon2 allows for four lanes, at 8 KiB a lane.
  context.m_cost = 32;
  context.lanes = 4;
  context.threads = 4;
  context.version = ARGON2_VERSION_13;
  ASSERT_EQ(argon2_ctx(&context, Argon2_id), ARGON2_OK);
  EXPECT_EQ(hex_encode(out), "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
}

// The accepted rows sit on the limits and the refused ones mostly just past them. Memory runs from
// 8 KiB a lane to 262144 KiB, passes from 1 to 64 and lanes from 1 to 16. Memory times passes may
// reach 1048576, so 16384 with 64 passes is accepted and 16385 is not. Passes times lanes may
// reach 64, so 4 by 16 is accepted and 13 by 5, which is 65, is not.
TEST(Argon2, CostBoundsAndCeiling) {
  struct Row {
    ArgonCosts costs;
    bool accepted;
  };
  const Row rows[] = {
      {{8, 1, 1}, true},           {{16, 2, 2}, true},          {{19456, 2, 1}, true},
      {{65536, 3, 4}, true},       {{262144, 4, 16}, true},     {{16384, 64, 1}, true},
      {{128, 4, 16}, true},        {{64, 8, 8}, true},          {{65536, 16, 4}, true},
      {{8, 1, 0}, false},          {{8, 0, 1}, false},          {{7, 1, 1}, false},
      {{15, 1, 2}, false},         {{262145, 1, 1}, false},     {{262144, 5, 1}, false},
      {{16385, 64, 1}, false},     {{8, 65, 1}, false},         {{1024, 1, 17}, false},
      {{1U << 20, 64, 64}, false}, {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFF}, false},
      // Passes times lanes beyond 64: 16 lanes over 64 passes started 4,096
      // threads however little memory they were given.
      {{16384, 64, 16}, false},    {{128, 64, 16}, false},      {{1024, 13, 5}, false},
      {{16, 33, 2}, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(check_argon_costs(row.costs).has_value(), row.accepted)
        << row.costs.m << "," << row.costs.t << "," << row.costs.p;
  }
  // The derivation refuses before doing any work: this would need 4 TiB.
  auto refused = derive_kek_argon2("pw", bytes("somesalt"), {0xFFFFFFFF, 1, 1});
  // The refusal arrives as an ordinary error value, the same one a failed derivation gives.
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), CryptoError::KeyDerivation);
  // The smallest memory for two lanes, 2 * 8 KiB, passes the check and is really derived.
  auto small = derive_kek_argon2("pw", bytes("somesalt"), {16, 1, 2});
  EXPECT_TRUE(small);
}

// Argon2 requires at least 8 bytes of salt, so 7 fail and 8 succeed. The successful call has an
// empty password, which is a valid input.
TEST(Argon2, ShortSaltIsAKeyDerivationFailure) {
  auto key = derive_kek_argon2("pw", bytes("1234567"), {64, 1, 1});
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error(), CryptoError::KeyDerivation);
  EXPECT_TRUE(derive_kek_argon2("", bytes("12345678"), {64, 1, 1}));
}

// The fixed-size span reads kKeyLength bytes from the pointer without checking, so the hex text
// must supply at least that many; the AES-256 keys below have 64 digits for 32 bytes.
Key key_from_hex(std::string_view hex) {
  auto raw = from_hex(hex);
  return Key(std::span<const std::uint8_t, kKeyLength>(raw.data(), kKeyLength));
}

// The published AES-256 GCM test cases 13 to 16, opened from nonce,
// ciphertext and tag laid out as the sealed bytes are.
TEST(Gcm, OpensThePublishedTestCases) {
  struct Row {
    const char* key;
    const char* sealed;
    const char* associated;
    std::string plaintext;
  };
  const char* key15 = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
  const char* plain15 =
      "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657"
      "ba637b391aafd255";
  // The first 24 hex digits of each sealed value are the nonce and the last 32 the tag. The first
  // row has nothing between them, so only the tag is verified. The last row keeps 120 digits of
  // the plaintext, 60 bytes, which is not a whole number of 16-byte blocks, and is the only one
  // with associated data.
  const Row rows[] = {
      {"0000000000000000000000000000000000000000000000000000000000000000",
       "000000000000000000000000530f8afbc74536b9a963b4f1c4cb738b", "", ""},
      {"0000000000000000000000000000000000000000000000000000000000000000",
       "000000000000000000000000cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919", "",
       "00000000000000000000000000000000"},
      {key15,
       "cafebabefacedbaddecaf888522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b10"
       "56828838c5f61e6393ba7a0abcc9f662898015adb094dac5d93471bdec1a502270e3cc6c",
       "", plain15},
      {key15,
       "cafebabefacedbaddecaf888522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b10"
       "56828838c5f61e6393ba7a0abcc9f66276fc6ece0f4e1768cddf8853bb2d551b",
       "feedfacedeadbeeffeedfacedeadbeefabaddad2", std::string(plain15).substr(0, 120)},
  };
  for (const auto& row : rows) {
    auto opened = open(key_from_hex(row.key), from_hex(row.sealed), from_hex(row.associated));
    ASSERT_TRUE(opened) << row.sealed;
    EXPECT_EQ(hex_encode(*opened), row.plaintext);
  }
}

TEST(Gcm, SealsAndRefusesWhatDoesNotAuthenticate) {
  const Key key = random_key();
  const auto label = bytes("lbl");

  auto empty = seal(key, {}, label);
  ASSERT_TRUE(empty);
  // Sealing nothing still costs 12 bytes of nonce and 16 of tag.
  EXPECT_EQ(empty->size(), 28U);
  auto opened_empty = open(key, *empty, label);
  ASSERT_TRUE(opened_empty);
  EXPECT_TRUE(opened_empty->empty());

  auto first = seal(key, bytes("same text"), label);
  auto second = seal(key, bytes("same text"), label);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->size(), 9U + 28U);
  // Each seal draws a fresh nonce, so equal texts under one key and label give different bytes.
  // Reusing a nonce with the same key would break GCM.
  EXPECT_NE(*first, *second);

  // The label is not stored in the sealed bytes. The opener must supply the same one, and even a
  // change of case fails authentication.
  auto other_label = open(key, *first, bytes("LBL"));
  ASSERT_FALSE(other_label);
  EXPECT_EQ(other_label.error(), CryptoError::Decrypt);

  auto other_key = open(random_key(), *first, label);
  ASSERT_FALSE(other_key);
  EXPECT_EQ(other_key.error(), CryptoError::Decrypt);

  // Flips one bit in each of the 37 bytes in turn, covering nonce, ciphertext and tag. All of them
  // give the same error, so the caller cannot tell which part was altered.
  for (std::size_t i = 0; i < first->size(); ++i) {
    auto altered = *first;
    altered[i] ^= 0x01;
    auto result = open(key, altered, label);
    ASSERT_FALSE(result) << i;
    EXPECT_EQ(result.error(), CryptoError::Decrypt);
  }
}

TEST(Gcm, ShortSealedBytes) {
  const Key key = random_key();
  // Eleven bytes cannot hold the nonce, so the input is malformed before any decryption is tried.
  auto eleven = open(key, std::vector<std::uint8_t>(11), {});
  ASSERT_FALSE(eleven);
  EXPECT_EQ(eleven.error(), CryptoError::Malformed);
  // From 12 to 27 bytes the nonce is whole but the tag is not. That counts as a failed decryption,
  // the same border the blob files of 19 and 20 bytes show once their magic is taken off.
  for (std::size_t length = 12; length <= 27; ++length) {
    auto result = open(key, std::vector<std::uint8_t>(length), {});
    ASSERT_FALSE(result) << length;
    EXPECT_EQ(result.error(), CryptoError::Decrypt) << length;
  }
}

TEST(Random, FillsEveryByteAndDiffersBetweenDraws) {
  auto a = random_array<64>();
  auto b = random_array<64>();
  // Two honest draws of 64 bytes agree with a chance of 1 in 2^512, so equality means that the
  // buffer was not filled with random bytes.
  EXPECT_NE(a, b);
  std::vector<std::uint8_t> empty;
  random_bytes(empty);  // no bytes wanted, no call fails
}

TEST(RandomDeathTest, AFailingSourceEndsTheProcess) {
  // The call ends the process, so the check runs it in a child and looks at its exit code and
  // error output. The text is a regular expression, hence the escaped parentheses.
  EXPECT_EXIT(random_source_failed(EIO), testing::ExitedWithCode(101),
              "OS CSRNG unavailable: Input/output error \\(os error 5\\)");
}

}  // namespace
}  // namespace orlumi::vault::crypto
