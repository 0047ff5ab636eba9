/*
 * Looks up embedded files by path and unpacks them on request. `asset_bytes` joins the two steps:
 * a binary search finds the entry, then its stream is decompressed into a new string. Nothing is
 * cached, so every call for the same path decompresses again.
 */
#include "orlumi/desktop/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>

namespace orlumi::desktop {

const AssetEntry* find_asset(const AssetTable& table, std::string_view path) {
  // Binary search gives the first entry not below `path`, which may be a different, larger one;
  // hence the equality test after it. It relies on the entries being in byte order.
  const auto found = std::lower_bound(table.entries.begin(), table.entries.end(), path,
                                      [](const AssetEntry& entry, std::string_view key) { return entry.path < key; });
  if (found == table.entries.end() || found->path != path) {
    return nullptr;
  }
  return &*found;
}

std::optional<std::string> brotli_decompress(std::string_view data) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) {
    return std::nullopt;
  }
  // Sized first to the compressed length, grown as the stream needs.
  std::string out(std::max<std::size_t>(data.size(), 64), '\0');
  std::size_t produced = 0;
  std::size_t available_in = data.size();
  const auto* next_in = reinterpret_cast<const std::uint8_t*>(data.data());
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    // Doubling happens only when the buffer is full: 100 compressed bytes that unpack to 350 go
    // through sizes 100, 200 and 400, and the final resize cuts the string to 350.
    if (produced == out.size()) {
      out.resize(out.size() * 2);
    }
    std::size_t available_out = out.size() - produced;
    // Worked out anew each round, since a resize can move the buffer. The input pointer and count
    // live outside the loop because the decoder advances them from call to call.
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data() + produced);
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    produced = out.size() - available_out;
  }
  BrotliDecoderDestroyInstance(state);
  // A stream that wants more input was cut short; trailing bytes are corrupt too.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) {
    return std::nullopt;
  }
  out.resize(produced);
  return out;
}

std::optional<std::string> asset_bytes(const AssetTable& table, std::string_view path) {
  const AssetEntry* entry = find_asset(table, path);
  if (entry == nullptr) {
    return std::nullopt;
  }
  return brotli_decompress(entry->data);
}

}  // namespace orlumi::desktop
