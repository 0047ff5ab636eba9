// The credential store against a real Secret Service, started privately.
#include <gtest/gtest.h>

#include "orlumi/vault/keychain.hpp"
#include "private_keyring.hpp"

namespace orlumi::vault {
namespace {

TEST(SecretService, StoresReplacesReadsAndDeletesOneItemPerAccount) {
  // Must come before the store: its constructor points the environment at the private daemons, and
  // being declared first it is also destroyed last, after the store.
  testing_support::PrivateKeyring keyring;
  ASSERT_EQ(keyring.failure(), "");
  auto store = secret_service_store();
  const KeychainEntry entry{"orlumi-vault", "/work/notes"};
  // Differs from entry by the trailing slash alone, and must still be an item of its own.
  const KeychainEntry other{"orlumi-vault", "/work/notes/"};

  auto missing = store->get(entry);
  ASSERT_TRUE(missing) << missing.error();
  // An absent item is a successful answer holding nothing, not an error.
  EXPECT_FALSE(*missing);

  ASSERT_TRUE(store->set(entry, "first-secret"));
  ASSERT_TRUE(store->set(entry, "second-secret"));
  ASSERT_TRUE(store->set(other, "other-secret"));
  EXPECT_EQ(store->get(entry).value(), "second-secret");
  EXPECT_EQ(store->get(other).value(), "other-secret");

  EXPECT_EQ(store->remove(entry).value(), Removal::deleted);
  // The replaced secret left no second item behind.
  EXPECT_EQ(store->remove(entry).value(), Removal::not_found);
  EXPECT_FALSE(store->get(entry).value());
  EXPECT_EQ(store->get(other).value(), "other-secret");
}

}  // namespace
}  // namespace orlumi::vault
