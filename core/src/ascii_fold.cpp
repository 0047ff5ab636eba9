// Case-insensitive search for ASCII queries without lower-casing the text:
// candidates are found sixteen positions at a time by the query's first and
// last bytes (a letter in either case), then checked byte by byte.
#include "orlumi/core/unicode.hpp"

#include "orlumi/core/byte_scan.hpp"

namespace orlumi::unicode {

static unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

static bool is_lower_letter(unsigned char c) { return c >= 'a' && c <= 'z'; }

std::size_t find_ascii_folded(std::string_view text, std::string_view lowered, std::size_t from) {
  const std::size_t length = lowered.size();
  if (from > text.size() || text.size() - from < length) {
    return std::string_view::npos;
  }
  if (length == 0) {
    return from;
  }
  const auto matches_at = [&](std::size_t at) {
    for (std::size_t k = 0; k < length; ++k) {
      if (fold(static_cast<unsigned char>(text[at + k])) != static_cast<unsigned char>(lowered[k])) {
        return false;
      }
    }
    return true;
  };
  const auto first = static_cast<unsigned char>(lowered.front());
  const auto last = static_cast<unsigned char>(lowered.back());
  // Setting bit 0x20 turns a capital into its small letter; only a small letter's two forms then equal it.
  const scan::Bytes16 fold_first = scan::splat16(is_lower_letter(first) ? 0x20 : 0);
  const scan::Bytes16 fold_last = scan::splat16(is_lower_letter(last) ? 0x20 : 0);
  const std::size_t last_start = text.size() - length;
  std::size_t at = from;
  for (; at + 15 <= last_start; at += 16) {
    const scan::Bytes16 starts = scan::load16(text.data() + at) | fold_first;
    const scan::Bytes16 ends = scan::load16(text.data() + at + length - 1) | fold_last;
    auto candidates = (starts == scan::splat16(first)) & (ends == scan::splat16(last));
    for (std::size_t lane = scan::first_lane(candidates); lane < 16; lane = scan::first_lane(candidates)) {
      if (matches_at(at + lane)) {
        return at + lane;
      }
      candidates[lane] = 0;
    }
  }
  for (; at <= last_start; ++at) {
    if (matches_at(at)) {
      return at;
    }
  }
  return std::string_view::npos;
}

bool has_ascii_lowering(std::string_view text) {
  // U+0130 is C4 B0, U+212A is E2 84 AA; their lead bytes are looked for first.
  const char* const data = text.data();
  const std::size_t size = text.size();
  const auto special_at = [&](std::size_t at) {
    const auto lead = static_cast<unsigned char>(data[at]);
    if (lead == 0xC4) {
      return at + 1 < size && static_cast<unsigned char>(data[at + 1]) == 0xB0;
    }
    return lead == 0xE2 && at + 2 < size && static_cast<unsigned char>(data[at + 1]) == 0x84 &&
           static_cast<unsigned char>(data[at + 2]) == 0xAA;
  };
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    const scan::Bytes16 bytes = scan::load16(data + at);
    auto leads = (bytes == scan::splat16(0xC4)) | (bytes == scan::splat16(0xE2));
    for (std::size_t lane = scan::first_lane(leads); lane < 16; lane = scan::first_lane(leads)) {
      if (special_at(at + lane)) {
        return true;
      }
      leads[lane] = 0;
    }
  }
  for (; at < size; ++at) {
    if (special_at(at)) {
      return true;
    }
  }
  return false;
}

}  // namespace orlumi::unicode
