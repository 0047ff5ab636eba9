/*
 * Keeps secrets in a map keyed by service and account. While failure holds a text, get, set and
 * remove return it as their error and leave items untouched.
 */
#pragma once
// An in-memory credential store for the keychain logic, with failures on demand.

#include <map>
#include <optional>
#include <string>

#include "orlumi/vault/keychain.hpp"

namespace orlumi::vault::testing_support {

class FakeStore final : public CredentialStore {
 public:
  Expected<std::optional<std::string>> get(const KeychainEntry& entry) override {
    // Counted before the failure check, so failed reads count too.
    ++gets;
    if (failure) {
      return unexpected(*failure);
    }
    const auto found = items.find({entry.service, entry.account});
    if (found == items.end()) {
      // An absent entry is a success holding an empty optional, not an error.
      return std::optional<std::string>();
    }
    return std::optional<std::string>(found->second);
  }
  Expected<void> set(const KeychainEntry& entry, std::string_view secret) override {
    if (failure) {
      return unexpected(*failure);
    }
    items[{entry.service, entry.account}] = std::string(secret);
    return {};
  }
  Expected<Removal> remove(const KeychainEntry& entry) override {
    if (failure) {
      return unexpected(*failure);
    }
    // For a map, erase returns 0 or 1, which tells the two results apart.
    return items.erase({entry.service, entry.account}) > 0 ? Removal::deleted : Removal::not_found;
  }

  std::map<std::pair<std::string, std::string>, std::string> items;
  std::optional<std::string> failure;
  int gets = 0;
};

}  // namespace orlumi::vault::testing_support
