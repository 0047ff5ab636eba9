/*
 * Turns one note's text into a password-protected envelope and back. Sealing writes the prefix,
 * the three costs, the salt and the sealed bytes as "m,t,p:salt:sealed", the last two in base64;
 * unlocking splits the same layout, derives the key again with the costs and salt found there, and
 * opens the bytes. Both directions hand back the NoteKey beside the result, so that later edits
 * can be sealed again without the password.
 */
#include "orlumi/vault/pernote.hpp"

#include <algorithm>
#include <vector>

#include "orlumi/core/unicode.hpp"
#include "orlumi/vault/codec.hpp"

namespace orlumi::vault::pernote {

using crypto::CryptoError;

namespace {

// Splits at `separator` into at most `limit` pieces, the last one keeping the rest.
std::vector<std::string_view> split(std::string_view text, char separator, std::size_t limit) {
  std::vector<std::string_view> pieces;
  // Stops one piece short of the limit, so the rest goes into the last piece with its separators:
  // "a:b:c:d" at limit 3 gives "a", "b" and "c:d". Empty text still gives one empty piece.
  while (pieces.size() + 1 < limit) {
    const auto at = text.find(separator);
    if (at == std::string_view::npos) {
      break;
    }
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  pieces.push_back(text);
  return pieces;
}

// Hands a missing cost to parse_u32 as nullopt, so a short list is Malformed there instead of
// being indexed past its end.
std::optional<std::string_view> piece_at(const std::vector<std::string_view>& pieces, std::size_t index) {
  if (index < pieces.size()) {
    return pieces[index];
  }
  return std::nullopt;
}

}  // namespace

bool is_protected(std::string_view text) { return text.starts_with(kEnvelopePrefix); }

// Takes decimal digits after trimming and after one optional plus sign: "+19" gives 19, while "",
// "+", "++1" and "-1" are Malformed.
Expected<std::uint32_t, CryptoError> parse_u32(std::optional<std::string_view> piece) {
  if (!piece) {
    return unexpected(CryptoError::Malformed);
  }
  std::string_view digits = unicode::trim(*piece);
  if (digits.starts_with('+')) {
    digits.remove_prefix(1);
  }
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return unexpected(CryptoError::Malformed);
  }
  // The sum is held in 64 bits and checked after each digit, so it cannot overflow however long
  // the input is: 4294967295 passes, and 4294967296 stops at its last digit.
  std::uint64_t value = 0;
  for (const char c : digits) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFU) {
      return unexpected(CryptoError::Malformed);
    }
  }
  return static_cast<std::uint32_t>(value);
}

Expected<std::string, CryptoError> seal_envelope(const NoteKey& key, std::string_view text) {
  // unlock passes the same empty third argument to crypto::open; the two calls have to change
  // together.
  auto sealed = crypto::seal(key.key, crypto::bytes_of(text), {});
  if (!sealed) {
    return unexpected(sealed.error());
  }
  std::string envelope(kEnvelopePrefix);
  envelope += std::to_string(key.costs.m);
  envelope += ',';
  envelope += std::to_string(key.costs.t);
  envelope += ',';
  envelope += std::to_string(key.costs.p);
  envelope += ':';
  envelope += crypto::b64_encode(key.salt);
  envelope += ':';
  envelope += crypto::b64_encode(*sealed);
  return envelope;
}

// Salt and costs come from `key`, so the new envelope still opens with the same password and no
// derivation is run again.
Expected<std::string, CryptoError> reseal(const NoteKey& key, std::string_view text) { return seal_envelope(key, text); }

Expected<Protected, CryptoError> protect(std::string_view text, std::string_view password) {
  NoteKey note_key;
  note_key.salt = crypto::random_array<kSaltLength>();
  note_key.costs = crypto::kDefaultArgonCosts;
  auto derived = crypto::derive_kek_argon2(password, note_key.salt, note_key.costs);
  if (!derived) {
    return unexpected(derived.error());
  }
  note_key.key = std::move(*derived);
  // On failure `note_key` is released here, and its key zeroed with it.
  auto envelope = seal_envelope(note_key, text);
  if (!envelope) {
    return unexpected(envelope.error());
  }
  return Protected{std::move(*envelope), std::move(note_key)};
}

Expected<Unlocked, CryptoError> unlock(std::string_view envelope, std::string_view password) {
  if (!is_protected(envelope)) {
    return unexpected(CryptoError::Malformed);
  }
  const auto rest = unicode::trim(envelope.substr(kEnvelopePrefix.size()));
  const auto pieces = split(rest, ':', 3);
  if (pieces.size() < 3) {
    return unexpected(CryptoError::Malformed);
  }
  // With a limit of 4, whatever follows a third comma lands in a fourth piece that is not read:
  // "19,2,1,9" gives 19, 2 and 1. A limit of 3 would leave "1,9" as the last cost and refuse it.
  const auto costs = split(pieces[0], ',', 4);
  auto m = parse_u32(piece_at(costs, 0));
  auto t = parse_u32(piece_at(costs, 1));
  auto p = parse_u32(piece_at(costs, 2));
  if (!m || !t || !p) {
    return unexpected(CryptoError::Malformed);
  }
  auto salt = crypto::b64_decode(pieces[1]);
  // The length has to be checked before the copy below, which writes into a fixed-size array.
  if (!salt || salt->size() != kSaltLength) {
    return unexpected(CryptoError::Malformed);
  }
  auto sealed = crypto::b64_decode(pieces[2]);
  if (!sealed) {
    return unexpected(CryptoError::Malformed);
  }
  NoteKey note_key;
  std::copy(salt->begin(), salt->end(), note_key.salt.begin());
  // The costs come from the envelope and not from the current default, so notes sealed under other
  // costs still open.
  note_key.costs = {*m, *t, *p};
  auto derived = crypto::derive_kek_argon2(password, note_key.salt, note_key.costs);
  if (!derived) {
    return unexpected(derived.error());
  }
  note_key.key = std::move(*derived);
  // A wrong password derives a key too; the mismatch shows up here, and the error of crypto::open
  // is passed on as it is.
  auto plaintext = crypto::open(note_key.key, *sealed, {});
  if (!plaintext) {
    return unexpected(plaintext.error());
  }
  std::string text(plaintext->begin(), plaintext->end());
  // Bytes that opened but are not UTF-8 are refused, so callers get valid UTF-8 in a successful
  // result.
  if (!unicode::is_valid_utf8(text)) {
    return unexpected(CryptoError::Malformed);
  }
  return Unlocked{std::move(text), std::move(note_key)};
}

}  // namespace orlumi::vault::pernote
