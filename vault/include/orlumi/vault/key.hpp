#pragma once
// The one type that holds key material: 32 bytes that are overwritten with
// zeros when the key is released, moved from or replaced, and that are never
// copied without saying so (`clone`).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orlumi::vault::crypto {

/// Length in bytes of every key of the vault and of the note envelopes.
inline constexpr std::size_t kKeyLength = 32;

/// A 32-byte key that wipes itself.
class Key {
 public:
  /// An all-zero key, to be filled through `mutable_bytes`.
  Key() = default;
  /// A key holding a copy of these bytes; the caller wipes its own copy.
  explicit Key(std::span<const std::uint8_t, kKeyLength> bytes);
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  /// Takes the bytes over and zeroes `other`.
  Key(Key&& other) noexcept;
  /// Zeroes this key, takes the bytes of `other` and zeroes `other`.
  Key& operator=(Key&& other) noexcept;
  ~Key();

  /// An explicit copy, for the rare holder that needs a second one.
  Key clone() const;
  /// Overwrites the bytes with zeros.
  void wipe() noexcept;

  std::span<const std::uint8_t, kKeyLength> bytes() const { return m_bytes; }
  std::span<std::uint8_t, kKeyLength> mutable_bytes() { return m_bytes; }

 private:
  std::array<std::uint8_t, kKeyLength> m_bytes{};
};

}  // namespace orlumi::vault::crypto
