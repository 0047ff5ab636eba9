/*
 * Checks how Key guards its bytes: no implicit copies, a source zeroed by a move, storage zeroed
 * by the destructor, and clone() as the explicit way to duplicate.
 */
#include "orlumi/vault/key.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <type_traits>

namespace orlumi::vault::crypto {
namespace {

static_assert(!std::is_copy_constructible_v<Key>, "keys are never copied implicitly");
static_assert(!std::is_copy_assignable_v<Key>, "keys are never copied implicitly");
static_assert(std::is_nothrow_move_constructible_v<Key>);

// Byte i is seed + i + 1, so pattern(7) starts 8, 9, 10 and different seeds give different keys.
std::array<std::uint8_t, kKeyLength> pattern(std::uint8_t seed) {
  std::array<std::uint8_t, kKeyLength> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(seed + i + 1);
  }
  return bytes;
}

bool all_zero(const unsigned char* bytes, std::size_t length) {
  return std::all_of(bytes, bytes + length, [](unsigned char b) { return b == 0; });
}

// The storage a key lived in, inspected after its destructor ran: the bytes
// must be zero before the memory is handed back.
TEST(Key, DestructorZeroesTheMemoryItLeaves) {
  // The test owns this buffer, so it can still be read after the key in it is destroyed; alignas
  // makes it fit for placement new.
  alignas(Key) unsigned char storage[sizeof(Key)];
  auto* key = new (storage) Key(pattern(7));
  EXPECT_FALSE(all_zero(storage, sizeof storage));
  key->~Key();
  EXPECT_TRUE(all_zero(storage, sizeof storage));
}

TEST(Key, MovingZeroesTheSourceAndReplacingZeroesTheOldBytes) {
  Key source(pattern(1));
  Key moved(std::move(source));
  EXPECT_TRUE(std::ranges::all_of(source.bytes(), [](std::uint8_t b) { return b == 0; }));  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(std::ranges::equal(moved.bytes(), pattern(1)));

  Key other(pattern(2));
  // The target already holds pattern(1), so this covers assignment over a live key, not just
  // construction.
  moved = std::move(other);
  EXPECT_TRUE(std::ranges::equal(moved.bytes(), pattern(2)));
  EXPECT_TRUE(std::ranges::all_of(other.bytes(), [](std::uint8_t b) { return b == 0; }));  // NOLINT(bugprone-use-after-move)
}

TEST(Key, CloneIsAnIndependentCopy) {
  Key key(pattern(3));
  Key copy = key.clone();
  // Wiping the original would also clear the copy if the two shared storage.
  key.wipe();
  EXPECT_TRUE(std::ranges::equal(copy.bytes(), pattern(3)));
}

}  // namespace
}  // namespace orlumi::vault::crypto
