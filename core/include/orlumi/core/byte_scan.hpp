#pragma once
// Byte scanning shared by the JSON reader and writer, the HTML escaping, the
// UTF-8 check and the workspace search: sixteen bytes at a time for the plain
// stretches (the compiler's vectors: SSE2 on x86-64, NEON on arm64), one
// well-formed UTF-8 sequence at a time for the rest.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orlumi::unicode::scan {

static_assert(std::endian::native == std::endian::little, "the first byte of a vector is its lowest");

/// Sixteen bytes; comparing it with another gives a lane mask (all ones where true).
using Bytes16 = unsigned char __attribute__((vector_size(16)));

/// Sixteen bytes from `p`.
inline Bytes16 load16(const char* p) {
  Bytes16 bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return bytes;
}

/// Sixteen copies of `byte`.
inline Bytes16 splat16(unsigned char byte) { return Bytes16{} + byte; }

/// The index of the first lane set in a comparison's mask, or 16 when none is.
template <typename Mask>
inline std::size_t first_lane(Mask mask) {
  using Words = std::uint64_t __attribute__((vector_size(16)));
  const auto words = reinterpret_cast<Words>(mask);
  if (words[0] != 0) {
    return static_cast<std::size_t>(std::countr_zero(words[0])) / 8;
  }
  if (words[1] != 0) {
    return 8 + static_cast<std::size_t>(std::countr_zero(words[1])) / 8;
  }
  return 16;
}

/// `p` moved on, sixteen bytes at a time, to the first byte for which the
/// lane mask that `special` gives for sixteen bytes is set; it stops sooner,
/// within the last fifteen bytes before `end`, for a byte-wise finish.
template <typename Special>
inline const char* skip_plain(const char* p, const char* end, Special special) {
  while (end - p >= 16) {
    const std::size_t lane = first_lane(special(load16(p)));
    p += lane;
    if (lane < 16) {
      break;
    }
  }
  return p;
}

/// How many lanes of a comparison's mask are set.
template <typename Mask>
inline std::size_t count_lanes(Mask mask) {
  using Words = std::uint64_t __attribute__((vector_size(16)));
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  // Each lane becomes 0 or 1; a multiplication sums the eight lanes of a word into its top byte.
  const auto words = reinterpret_cast<Words>(reinterpret_cast<Bytes16>(mask) & splat16(1));
  return static_cast<std::size_t>(((words[0] * kOnes) >> 56) + ((words[1] * kOnes) >> 56));
}

/// How many bytes of p[0..size) equal `byte`.
inline std::size_t count_byte(const char* p, std::size_t size, unsigned char byte) {
  std::size_t count = 0;
  std::size_t offset = 0;
  for (; offset + 16 <= size; offset += 16) {
    count += count_lanes(load16(p + offset) == splat16(byte));
  }
  for (; offset < size; ++offset) {
    count += static_cast<unsigned char>(p[offset]) == byte ? 1 : 0;
  }
  return count;
}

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
  // A missing byte reads as 0, which no continuation range holds.
  const unsigned second = at(1);
  if (lead < 0xE0) {
    return lead >= 0xC2 && in(second, 0x80, 0xBF) ? 2 : 0;
  }
  const bool third = in(at(2), 0x80, 0xBF);
  if (lead < 0xF0) {
    return third && in(second, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) ? 3 : 0;
  }
  return lead <= 0xF4 && third && in(second, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) &&
                 in(at(3), 0x80, 0xBF)
             ? 4
             : 0;
}

/// How many bytes from `p` on are ASCII.
inline std::size_t ascii_run(const char* p, std::size_t size) {
  const char* const end = p + size;
  const char* at = skip_plain(p, end, [](Bytes16 bytes) { return bytes >= splat16(0x80); });
  while (at < end && static_cast<unsigned char>(*at) < 0x80) {
    ++at;
  }
  return static_cast<std::size_t>(at - p);
}

}  // namespace orlumi::unicode::scan
