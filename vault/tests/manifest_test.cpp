/*
 * Pins the manifest's exact text, the reader's error messages, the shape of recovery codes and the
 * wrapping of the data key. The manifest tests go through manifest_text and parse_manifest, with
 * sample() holding the same values as the golden file; the last test wraps a random key and then
 * feeds unwrap_dek inputs that fail at different stages.
 */
#include "orlumi/vault/manifest.hpp"

#include <gtest/gtest.h>

#include "orlumi/vault/codec.hpp"
#include "test_support.hpp"

namespace orlumi::vault {
namespace {

using testing_support::read_file;

std::string golden(const std::string& name) {
  return read_file(std::string(ORLUMI_SOURCE_DIR) + "/vault/tests/fixtures/golden/" + name);
}

Manifest sample() {
  Manifest manifest;
  manifest.argon = {19456, 2, 1};
  manifest.pass_salt = "AAECAwQFBgcICQoLDA0ODw==";
  manifest.rec_salt = "EBESExQVFhcYGRobHB0eHw==";
  // 60 bytes is the size of a real wrapped key, 80 characters in base64.
  manifest.wrapped_by_pass = crypto::b64_encode(std::vector<std::uint8_t>(60, 'P'));
  manifest.wrapped_by_recovery = crypto::b64_encode(std::vector<std::uint8_t>(60, 'R'));
  return manifest;
}

// Every build writes the manifest byte for byte like this file.
TEST(Manifest, WritesTheGoldenLayout) {
  const std::string expected = golden("manifest.json");
  // Stops at an empty fixture, so the comparisons below have real text to match.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(manifest_text(sample()), expected);
  auto read_back = parse_manifest(expected);
  ASSERT_TRUE(read_back) << read_back.error();
  // Parsing and writing again must give the same bytes, so a field lost or altered by the reader
  // shows up here.
  EXPECT_EQ(manifest_text(*read_back), expected);
}

TEST(Manifest, ReadsStrictlyButSkipsUnknownKeysAndNeverExaminesVersionOrKdf) {
  // Unknown keys are skipped both at the top level and inside argon, nested values included, and
  // whitespace after the closing brace is accepted.
  auto other = parse_manifest(
      R"({"v": 7, "kdf": "scrypt", "extra": [1, {"x": 2}], "argon": {"mCost": 8, "tCost": 1, "pCost": 1, "more": 0},
          "passSalt": "a", "recSalt": "b", "wrappedByPass": "c", "wrappedByRecovery": "d"}  )"
      "\n");
  ASSERT_TRUE(other) << other.error();
  EXPECT_EQ(other->v, 7U);
  EXPECT_EQ(other->kdf, "scrypt");
  EXPECT_EQ(other->argon.m_cost, 8U);
  EXPECT_EQ(other->wrapped_by_recovery, "d");
}

TEST(Manifest, ReaderMessages) {
  // Valid fragments shared by the rows, so that each object below has a single defect and its
  // message can have only one cause.
  const std::string rest = R"("passSalt": "a", "recSalt": "b", "wrappedByPass": "c", "wrappedByRecovery": "d")";
  const std::string argon = R"("argon": {"mCost": 8, "tCost": 1, "pCost": 1})";
  struct Row {
    std::string text;
    const char* message;
  };
  // 4294967296 is 2^32, one more than a u32 can hold. A repeated key is refused even when both
  // values are equal.
  const Row rows[] = {
      {"{\"v\": 3, " + argon + ", " + rest + "}", "missing field `kdf`"},
      {"{\"v\": 3, \"kdf\": \"a\", " + rest + "}", "missing field `argon`"},
      {R"({"v": 3, "kdf": "a", "argon": {"mCost": 8, "pCost": 1}, )" + rest + "}", "missing field `tCost`"},
      {"{\"v\": \"3\", \"kdf\": \"a\", " + argon + ", " + rest + "}", "invalid type: string \"3\", expected u32"},
      {"{\"v\": -1, \"kdf\": \"a\", " + argon + ", " + rest + "}", "invalid value: integer `-1`, expected u32"},
      {"{\"v\": 4294967296, \"kdf\": \"a\", " + argon + ", " + rest + "}",
       "invalid value: integer `4294967296`, expected u32"},
      {"{\"v\": 3, \"kdf\": 1, " + argon + ", " + rest + "}", "invalid type: integer `1`, expected a string"},
      {"{\"v\": 3, \"v\": 3, \"kdf\": \"a\", " + argon + ", " + rest + "}", "duplicate field `v`"},
      {"[]", "invalid type: sequence, expected struct Manifest"},
  };
  for (const auto& row : rows) {
    auto parsed = parse_manifest(row.text);
    ASSERT_FALSE(parsed) << row.text;
    EXPECT_EQ(parsed.error(), row.message);
  }
  // Text after the object and empty input must fail, but their messages are not pinned.
  EXPECT_FALSE(parse_manifest("{\"v\": 3, \"kdf\": \"a\", " + argon + ", " + rest + "} x"));
  EXPECT_FALSE(parse_manifest(""));
}

TEST(RecoveryCode, KeepsLettersAndDigitsInGroupsOfFour) {
  struct Row {
    const char* bytes;
    const char* code;
  };
  // 20 bytes give 28 base64 characters. Those other than letters and digits are dropped, the rest
  // is put in upper case and at most 24 are kept. Twenty ff bytes encode to 26 slashes, "8" and
  // "=", so only "8" remains; dropping must therefore come before the cut to 24.
  const Row rows[] = {
      {"000102030405060708090a0b0c0d0e0f10111213", "AAEC-AWQF-BGCI-CQOL-DA0O-DXAR"},
      // Base64 rich in "+" and "/" leaves fewer than 24 characters.
      {"fbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfb", "V7V7-V7V7-V7V7-S"},
      {"ffffffffffffffffffffffffffffffffffffffff", "8"},
      {"f80000f80000f80000f80000f80000f800000102", "AAAA-AAAA-AAAA-AAAA-AAAQ-I"},
  };
  for (const auto& row : rows) {
    const auto raw = testing_support::from_hex(row.bytes);
    // The span has a fixed extent of 20, so every row needs 40 hex digits.
    EXPECT_EQ(vfs::recovery_code_from(std::span<const std::uint8_t, 20>(raw.data(), 20)), row.code);
  }
  const std::string fresh = vfs::generate_recovery_code();
  // 24 characters and 5 dashes make 29; a code is shorter when too many characters were dropped.
  EXPECT_LE(fresh.size(), 29U);
  EXPECT_NE(fresh, vfs::generate_recovery_code());
}

TEST(WrappedKey, UnwrapsOnlyA32ByteKeyUnderTheRightKek) {
  const crypto::Key kek = crypto::random_key();
  const crypto::Key dek = crypto::random_key();
  auto wrapped = vfs::wrap_dek(kek, dek);
  ASSERT_TRUE(wrapped);
  // 80 characters are 60 bytes: the 32-byte key and 28 bytes added by sealing.
  EXPECT_EQ(wrapped->size(), 80U);
  auto unwrapped = vfs::unwrap_dek(kek, *wrapped);
  ASSERT_TRUE(unwrapped);
  EXPECT_TRUE(std::ranges::equal(unwrapped->bytes(), dek.bytes()));

  EXPECT_EQ(vfs::unwrap_dek(crypto::random_key(), *wrapped).error().text(), "wrong passphrase or recovery code");
  // Decodes well but is too short to be a sealed key, and gives the same text as a wrong key;
  // input that is not base64 has its own text.
  EXPECT_EQ(vfs::unwrap_dek(kek, crypto::b64_encode(std::vector<std::uint8_t>(11))).error().text(),
            "wrong passphrase or recovery code");
  EXPECT_EQ(vfs::unwrap_dek(kek, "not-base64").error().text(), "malformed ciphertext envelope");
  // Sealed under the right key and label, so it opens and reaches the length check; with another
  // label it would fail earlier as a wrong passphrase.
  auto sixteen = crypto::seal(kek, std::vector<std::uint8_t>(16, 7), crypto::bytes_of(vfs::kWrapLabel));
  EXPECT_EQ(vfs::unwrap_dek(kek, crypto::b64_encode(*sixteen)).error().text(), "corrupt vault data: DEK length");
}

}  // namespace
}  // namespace orlumi::vault
