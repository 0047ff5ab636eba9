#pragma once
// The credential store through which this computer remembers a vault's data
// key: one item per vault root, under a fixed service name. The store is an
// interface so that the logic can be tested without a desktop session; the
// program uses the Secret Service (`secret_service_store`).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "orlumi/core/expected.hpp"

namespace orlumi::vault {

/// The service name of every remembered vault key.
inline constexpr std::string_view kKeychainService = "orlumi-vault";

/// The item of one vault: the service name and the root path as the account.
struct KeychainEntry {
  std::string service;
  std::string account;
};

/// Whether a deletion found an item to delete.
enum class Removal { deleted, not_found };

/// Create, read, replace and delete the secret of one item. Every failure is
/// the store's own display text; an item that does not exist is not a failure.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  /// The item's secret, or nothing when there is no such item.
  virtual Expected<std::optional<std::string>> get(const KeychainEntry& entry) = 0;
  /// Creates the item or replaces its secret.
  virtual Expected<void> set(const KeychainEntry& entry, std::string_view secret) = 0;
  /// Deletes the item.
  virtual Expected<Removal> remove(const KeychainEntry& entry) = 0;
};

/// The user's keychain through the Secret Service (libsecret) on the session
/// bus. Nothing is contacted until the first operation.
std::shared_ptr<CredentialStore> secret_service_store();

}  // namespace orlumi::vault
