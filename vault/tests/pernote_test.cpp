/*
 * Checks the text envelope of a protected note: the prefix, then costs, salt and sealed text,
 * parted by colons. Most tests seal a text, take the envelope apart, change one piece and look at
 * how unlocking answers. Cheap costs and a fixed salt serve the table of damaged envelopes, while
 * the round trips go through protect and its default costs. Envelopes from another implementation
 * show that the format is read the same way on both sides.
 */
#include "orlumi/vault/pernote.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "orlumi/vault/codec.hpp"
#include "test_support.hpp"

namespace orlumi::vault::pernote {
namespace {

using crypto::CryptoError;

// Small costs keep the table fast; the envelope carries them like any other.
constexpr crypto::ArgonCosts kSmall{64, 1, 1};
// Fixed, so the same password gives the same key on each call and the table can seal further texts
// under the key of its base envelope.
const std::array<std::uint8_t, kSaltLength> kSalt{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Derives the key directly, since protect would use the costly defaults. Salt and costs travel
// with the key because sealing writes them into the envelope.
NoteKey small_key(std::string_view password) {
  auto derived = crypto::derive_kek_argon2(password, kSalt, kSmall);
  EXPECT_TRUE(derived);
  return NoteKey{std::move(*derived), kSalt, kSmall};
}

std::string envelope_of(std::string_view text, std::string_view password = "pw") {
  auto envelope = seal_envelope(small_key(password), text);
  EXPECT_TRUE(envelope);
  return *envelope;
}

// The envelope's three pieces after the prefix.
struct Pieces {
  // All three are kept as text, not decoded, so a row can put in spellings that a correct writer
  // would not produce.
  std::string costs, salt, sealed;
  std::string join() const { return std::string(kEnvelopePrefix) + costs + ":" + salt + ":" + sealed; }
};

// The prefix holds colons of its own and is cut off first. From "64,1,1:SALT:SEALED" the colons
// are found at 6 and 11, giving "64,1,1", four characters from 7 on, and the rest from 12 on. It
// expects a well-formed envelope and does not check for missing colons.
Pieces pieces_of(const std::string& envelope) {
  const auto rest = envelope.substr(kEnvelopePrefix.size());
  const auto first = rest.find(':');
  const auto second = rest.find(':', first + 1);
  return {rest.substr(0, first), rest.substr(first + 1, second - first - 1), rest.substr(second + 1)};
}

// Reads in binary so that line ends stay as they are. A file that cannot be opened gives an empty
// string, which is why the caller checks for that before comparing.
std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(ORLUMI_SOURCE_DIR) + "/vault/tests/fixtures/interop/" + name, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(Pernote, RecognisesOnlyTheEnvelopePrefixAtTheVeryStart) {
  EXPECT_TRUE(is_protected("ORLUMI-ENC:v3n:"));
  EXPECT_TRUE(is_protected("ORLUMI-ENC:v3n:garbage"));
  EXPECT_FALSE(is_protected(" ORLUMI-ENC:v3n:"));
  // A byte order mark in front counts as content, so the prefix no longer stands at the start.
  EXPECT_FALSE(is_protected("\xEF\xBB\xBFORLUMI-ENC:v3n:"));
  EXPECT_FALSE(is_protected("ORLUMI-ENC:v3n"));
  EXPECT_FALSE(is_protected("ORLUMI-ENC:v1:abc"));
  EXPECT_FALSE(is_protected(""));
}

TEST(Pernote, ParsesCostNumbers) {
  struct Row {
    // No value means that the costs ended before this number, which is different from an empty
    // piece; both are malformed.
    std::optional<std::string_view> piece;
    std::optional<std::uint32_t> value;
  };
  // Surrounding spaces, one plus sign and leading zeros are accepted; a minus is refused even
  // before zero. 4294967295 is the largest 32-bit value, and one more must be an error instead of
  // wrapping round to 0.
  const Row rows[] = {
      {"19456", 19456},  {" 2 ", 2},           {"+7", 7},           {"007", 7},
      {"4294967295", 0xFFFFFFFFU},             {"4294967296", {}},  {std::nullopt, {}},
      {"", {}},          {"+", {}},            {"-", {}},           {"-2", {}},
      {"-0", {}},        {"++1", {}},          {"1 2", {}},         {"0x10", {}},
      {"\xD9\xA3", {}},  // an Arabic-Indic digit is not an ASCII digit
  };
  for (const auto& row : rows) {
    auto parsed = parse_u32(row.piece);
    if (row.value) {
      ASSERT_TRUE(parsed) << *row.piece;
      EXPECT_EQ(*parsed, *row.value);
    } else {
      ASSERT_FALSE(parsed) << row.piece.value_or("(absent)");
      EXPECT_EQ(parsed.error(), CryptoError::Malformed);
    }
  }
}

TEST(Pernote, ProtectsAndUnlocksByteForByte) {
  for (const std::string& text : std::vector<std::string>{"", "# Title\r\nbody ünïcode ✓\n", std::string(100000, 'x')}) {
    auto sealed = protect(text, "correct horse");
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(sealed->envelope.starts_with("ORLUMI-ENC:v3n:19456,2,1:"));
    EXPECT_EQ(sealed->envelope.find('\n'), std::string::npos);
    // 16 salt bytes make six base64 groups of four characters, the last one padded.
    EXPECT_EQ(pieces_of(sealed->envelope).salt.size(), 24U);
    auto opened = unlock(sealed->envelope, "correct horse");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->text, text);
    EXPECT_EQ(opened->key.salt, sealed->key.salt);
    // Unlocking derives the very key that protecting returned, so either one can be used to save
    // the note again.
    EXPECT_TRUE(std::ranges::equal(opened->key.key.bytes(), sealed->key.key.bytes()));
  }
  auto empty_password = protect("secret", "");
  ASSERT_TRUE(empty_password);
  EXPECT_TRUE(unlock(empty_password->envelope, ""));
}

TEST(Pernote, EachProtectionIsFreshAndResealingKeepsSaltAndCosts) {
  auto first = protect("same", "pw");
  auto second = protect("same", "pw");
  ASSERT_TRUE(first && second);
  // The same text and password must not show as equal envelopes, so each protection draws a new
  // salt.
  EXPECT_NE(pieces_of(first->envelope).salt, pieces_of(second->envelope).salt);
  EXPECT_NE(pieces_of(first->envelope).sealed, pieces_of(second->envelope).sealed);

  // Resealing is given the key and no password, so it has to keep the salt and costs that led to
  // this key. With others in the envelope, the password would derive a different key and the
  // unlock below would fail.
  auto resealed = reseal(first->key, "changed");
  ASSERT_TRUE(resealed);
  EXPECT_EQ(pieces_of(*resealed).costs, pieces_of(first->envelope).costs);
  EXPECT_EQ(pieces_of(*resealed).salt, pieces_of(first->envelope).salt);
  EXPECT_NE(pieces_of(*resealed).sealed, pieces_of(first->envelope).sealed);
  auto opened = unlock(*resealed, "pw");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->text, "changed");
}

struct EnvelopeRow {
  const char* name;
  std::string envelope;
  std::optional<CryptoError> error;  // none: opens to "note"
};

// Builds the rows from one good envelope, each with a single departure from it, so that a failure
// points to one rule.
std::vector<EnvelopeRow> envelope_rows() {
  const std::string good = envelope_of("note");
  const Pieces base = pieces_of(good);
  // Works on a copy of the pieces, so one row's change does not reach the next.
  auto with = [&](auto change) {
    Pieces changed = base;
    change(changed);
    return changed.join();
  };
  auto sealed_bytes = *crypto::b64_decode(base.sealed);
  auto flipped = sealed_bytes;
  // Flips one bit in byte 15, past the first 12 bytes. The length and the base64 stay valid, so
  // only the authentication can notice it.
  flipped[15] ^= 0x20;
  auto salt_of = [](std::size_t length) { return crypto::b64_encode(std::vector<std::uint8_t>(length, 1)); };
  // A correctly sealed text that is not UTF-8.
  const auto key = small_key("pw");
  // Decryption succeeds here, so the error has to come from the check of the opened text.
  auto not_utf8 = crypto::seal(key.key, std::vector<std::uint8_t>{0xff, 0xfe}, {});

  // The error tells which stage refused. Unreadable pieces are Malformed, and readable costs
  // outside the limits are KeyDerivation. Costs of 72 instead of 64 are allowed but give another
  // key, hence Decrypt. The two short sealed texts decode to 11 and 15 bytes: the first is under
  // the minimum of 12, the second passes it and fails only on opening.
  return {
      {"prefix_only", "ORLUMI-ENC:v3n:", CryptoError::Malformed},
      {"trailing_line_feed", good + "\n", std::nullopt},
      {"surrounding_white_space", good + " \r\n\t", std::nullopt},
      {"costs_with_spaces", with([](Pieces& p) { p.costs = "64, 1, 1"; }), std::nullopt},
      {"plus_and_fourth_number", with([](Pieces& p) { p.costs = "+64,1,1,99"; }), std::nullopt},
      {"leading_zeros", with([](Pieces& p) { p.costs = "0064,01,1"; }), std::nullopt},
      {"padding_dropped", with([](Pieces& p) { std::erase(p.sealed, '='); }), std::nullopt},
      {"costs_without_p", with([](Pieces& p) { p.costs = "64,1"; }), CryptoError::Malformed},
      {"negative_t", with([](Pieces& p) { p.costs = "64,-2,1"; }), CryptoError::Malformed},
      {"m_beyond_32_bits", with([](Pieces& p) { p.costs = "4294967296,1,1"; }), CryptoError::Malformed},
      {"m_below_8", with([](Pieces& p) { p.costs = "7,1,1"; }), CryptoError::KeyDerivation},
      {"t_zero", with([](Pieces& p) { p.costs = "64,0,1"; }), CryptoError::KeyDerivation},
      {"m_above_ceiling", with([](Pieces& p) { p.costs = "4294967295,1,1"; }), CryptoError::KeyDerivation},
      {"t_above_ceiling", with([](Pieces& p) { p.costs = "64,4294967295,1"; }), CryptoError::KeyDerivation},
      {"salt_of_15_bytes", with([&](Pieces& p) { p.salt = salt_of(15); }), CryptoError::Malformed},
      {"salt_of_17_bytes", with([&](Pieces& p) { p.salt = salt_of(17); }), CryptoError::Malformed},
      {"salt_not_base64", with([](Pieces& p) { p.salt[3] = '-'; }), CryptoError::Malformed},
      {"two_pieces", std::string(kEnvelopePrefix) + base.costs + ":" + base.salt, CryptoError::Malformed},
      {"further_colon", with([](Pieces& p) { p.sealed.insert(4, ":"); }), CryptoError::Malformed},
      {"sealed_not_base64", with([](Pieces& p) { p.sealed[5] = '!'; }), CryptoError::Malformed},
      {"sealed_under_12_bytes", with([](Pieces& p) { p.sealed = "AAAAAAAAAAAAAAA="; }), CryptoError::Malformed},
      {"sealed_without_tag", with([](Pieces& p) { p.sealed = "AAAAAAAAAAAAAAAAAAAA"; }), CryptoError::Decrypt},
      {"one_byte_changed", with([&](Pieces& p) { p.sealed = crypto::b64_encode(flipped); }), CryptoError::Decrypt},
      {"other_costs_than_sealed_with", with([](Pieces& p) { p.costs = "72,1,1"; }), CryptoError::Decrypt},
      {"not_utf8_inside", with([&](Pieces& p) { p.sealed = crypto::b64_encode(*not_utf8); }), CryptoError::Malformed},
  };
}

TEST(Pernote, ReadsEnvelopesByTheRules) {
  for (const auto& row : envelope_rows()) {
    auto opened = unlock(row.envelope, "pw");
    if (!row.error) {
      ASSERT_TRUE(opened) << row.name << ": " << crypto::display_text(opened.error());
      EXPECT_EQ(opened->text, "note") << row.name;
    } else {
      ASSERT_FALSE(opened) << row.name;
      EXPECT_EQ(opened.error(), *row.error) << row.name;
    }
  }
}

TEST(Pernote, WrongPasswordIsADecryptionFailure) {
  auto opened = unlock(envelope_of("note", "right"), "wrong");
  ASSERT_FALSE(opened);
  // The same error as for changed bytes: authentication fails alike in both cases, so they cannot
  // be told apart.
  EXPECT_EQ(opened.error(), CryptoError::Decrypt);
}

// Envelopes written once by an independent implementation (see
// fixtures/make_fixtures.py), with the default costs and with m=65536, t=3, p=4.
TEST(Pernote, OpensEnvelopesWrittenElsewhere) {
  const std::string expected = read_fixture("envelope_text.md");
  ASSERT_FALSE(expected.empty());
  for (const char* name : {"envelope_default.txt", "envelope_costs.txt"}) {
    auto opened = unlock(read_fixture(name), "interop password ünïcode");
    ASSERT_TRUE(opened) << name;
    EXPECT_EQ(opened->text, expected) << name;
  }
  auto costly = unlock(read_fixture("envelope_costs.txt"), "interop password ünïcode");
  ASSERT_TRUE(costly);
  auto resealed = reseal(costly->key, "new text");
  ASSERT_TRUE(resealed);
  // The costs come from the opened envelope; falling back to the defaults would write 19456,2,1
  // beside a key derived otherwise.
  EXPECT_TRUE(resealed->starts_with("ORLUMI-ENC:v3n:65536,3,4:"));
}

}  // namespace
}  // namespace orlumi::vault::pernote
