#include "orlumi/vault/key.hpp"

#include <algorithm>

#include <openssl/crypto.h>

namespace orlumi::vault::crypto {

Key::Key(std::span<const std::uint8_t, kKeyLength> bytes) { std::copy(bytes.begin(), bytes.end(), m_bytes.begin()); }

Key::Key(Key&& other) noexcept : m_bytes(other.m_bytes) { other.wipe(); }

Key& Key::operator=(Key&& other) noexcept {
  if (this != &other) {
    wipe();
    m_bytes = other.m_bytes;
    other.wipe();
  }
  return *this;
}

Key::~Key() { wipe(); }

Key Key::clone() const { return Key(std::span<const std::uint8_t, kKeyLength>(m_bytes)); }

void Key::wipe() noexcept {
  // OPENSSL_cleanse is not optimised away like a memset before release would be.
  OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}

}  // namespace orlumi::vault::crypto
