#pragma once
// Byte scanning shared by the JSON reader and writer and the UTF-8 check:
// eight bytes at a time for the plain stretches, one well-formed UTF-8
// sequence at a time for the rest.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orlumi::unicode::scan {

static_assert(std::endian::native == std::endian::little, "the word scans read the first byte in the low bits");

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

/// Eight bytes from `p`, the first in the lowest bits.
inline std::uint64_t load_word(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

/// The high bit of each byte of `word` below `limit` (at most 0x80). Only the
/// lowest flagged byte is sure: a borrow can flag bytes above it falsely.
inline std::uint64_t bytes_below(std::uint64_t word, std::uint8_t limit) {
  return (word - kOnes * limit) & ~word & kHighBits;
}

/// The high bit of each byte of `word` equal to `byte`; only the lowest is sure.
inline std::uint64_t bytes_equal(std::uint64_t word, std::uint8_t byte) {
  return bytes_below(word ^ (kOnes * byte), 1);
}

/// The index of the lowest flagged byte of a non-zero mask.
inline std::size_t first_flagged(std::uint64_t mask) { return static_cast<std::size_t>(std::countr_zero(mask)) / 8; }

/// The length of the well-formed UTF-8 sequence starting at `p` (no overlong
/// forms, no surrogates, nothing above U+10FFFF), or 0 when there is none.
/// `available` bytes may be read.
inline std::size_t sequence_length(const char* p, std::size_t available) {
  const auto at = [&](std::size_t i) { return i < available ? static_cast<unsigned char>(p[i]) : 0U; };
  const auto in = [](unsigned byte, unsigned low, unsigned high) { return byte >= low && byte <= high; };
  const unsigned lead = at(0);
  if (lead < 0x80) {
    return 1;
  }
  if (in(lead, 0xC2, 0xDF)) {
    return in(at(1), 0x80, 0xBF) ? 2 : 0;
  }
  if (in(lead, 0xE0, 0xEF)) {
    return in(at(1), lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) && in(at(2), 0x80, 0xBF) ? 3 : 0;
  }
  if (in(lead, 0xF0, 0xF4)) {
    return in(at(1), lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) && in(at(2), 0x80, 0xBF) &&
                   in(at(3), 0x80, 0xBF)
               ? 4
               : 0;
  }
  return 0;
}

/// How many bytes from `p` on are ASCII, eight at a time.
inline std::size_t ascii_run(const char* p, std::size_t size) {
  std::size_t offset = 0;
  for (; offset + 8 <= size; offset += 8) {
    const std::uint64_t high = load_word(p + offset) & kHighBits;
    if (high != 0) {
      return offset + first_flagged(high);
    }
  }
  while (offset < size && static_cast<unsigned char>(p[offset]) < 0x80) {
    ++offset;
  }
  return offset;
}

}  // namespace orlumi::unicode::scan
