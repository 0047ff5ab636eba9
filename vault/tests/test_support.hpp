#pragma once
// Small helpers shared by the vault's tests.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orlumi::vault::testing_support {

/// Bytes from a hexadecimal text ("00ab" gives {0x00, 0xab}).
inline std::vector<std::uint8_t> from_hex(std::string_view hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoul(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

/// The bytes of a text.
inline std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

/// A text holding these bytes.
inline std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace orlumi::vault::testing_support
