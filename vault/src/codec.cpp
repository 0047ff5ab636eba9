/*
 * Converts between bytes and text: Base64 in both directions and lower-case hex one way. Encoding
 * to Base64 is left to the workspace helper, while decoding looks each character up in a table
 * built at compile time and gathers 6-bit values until four of them make three bytes. Nothing is
 * kept between calls.
 */
#include "orlumi/vault/codec.hpp"

#include <array>

#include "orlumi/workspace/assets.hpp"

namespace orlumi::vault::crypto {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both markers lie above 63, the highest real 6-bit value, so neither can be mistaken for a
// symbol.
constexpr std::uint8_t kSkip = 0xFE;
constexpr std::uint8_t kBad = 0xFF;

constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) {
    entry = kBad;
  }
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  // Vertical tab (0x0B) is deliberately not among these.
  for (const char skipped : std::string_view("\t\n\f\r =")) {
    table[static_cast<unsigned char>(skipped)] = kSkip;
  }
  return table;
}

constexpr auto kDecode = make_decode_table();

}  // namespace

std::string b64_encode(std::span<const std::uint8_t> bytes) {
  return workspace::b64(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Expected<std::vector<std::uint8_t>, CryptoError> b64_decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t group = 0;
  int count = 0;
  for (const char c : text) {
    // A char may be signed, so without the cast a byte such as 0xC3 could index before the table.
    const std::uint8_t value = kDecode[static_cast<unsigned char>(c)];
    if (value == kSkip) {
      continue;
    }
    if (value == kBad) {
      return unexpected(CryptoError::Malformed);
    }
    group = (group << 6) | value;
    if (++count == 4) {
      out.push_back(static_cast<std::uint8_t>(group >> 16));
      out.push_back(static_cast<std::uint8_t>(group >> 8));
      out.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      count = 0;
    }
  }
  // A short final group: its left-over low bits are not checked.
  if (count == 3) {
    // Three symbols carry 18 bits, 16 of them data: TWE= makes group 79236, so >> 10 gives 77 (M)
    // and the low byte of >> 2 gives 97 (a).
    out.push_back(static_cast<std::uint8_t>(group >> 10));
    out.push_back(static_cast<std::uint8_t>(group >> 2));
  } else if (count == 2) {
    out.push_back(static_cast<std::uint8_t>(group >> 4));
  }
  return out;
}

std::string hex_encode(std::span<const std::uint8_t> bytes) {
  static constexpr std::string_view kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 15]);
  }
  return out;
}

}  // namespace orlumi::vault::crypto
