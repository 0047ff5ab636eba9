// The credential store on the Secret Service through libsecret. One item per
// remembered vault, found by two attributes: the service name and the
// account (the vault's root path). The schema and attribute names are part
// of what earlier runs stored; they never change.
#include <libsecret/secret.h>

#include "orlumi/vault/crypto.hpp"
#include "orlumi/vault/keychain.hpp"

namespace orlumi::vault {

namespace {

const SecretSchema* vault_key_schema() {
  static const SecretSchema schema = {
      "org.orlumi.VaultKey",
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
  };
  return &schema;
}

// The store's text for a failure, the GError released.
std::string take_message(GError* error) {
  std::string message = error->message != nullptr ? error->message : "unknown error";
  g_error_free(error);
  return message;
}

class SecretServiceStore final : public CredentialStore {
 public:
  Expected<std::optional<std::string>> get(const KeychainEntry& entry) override {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(vault_key_schema(), nullptr, &error, "service",
                                                entry.service.c_str(), "account", entry.account.c_str(), nullptr);
    if (error != nullptr) {
      return unexpected(take_message(error));
    }
    if (secret == nullptr) {
      return std::optional<std::string>();
    }
    std::optional<std::string> found(secret);
    secret_password_free(secret);  // wipes before freeing
    return found;
  }

  Expected<void> set(const KeychainEntry& entry, std::string_view secret) override {
    const std::string label = "Orlumi vault key for " + entry.account;
    std::string password(secret);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        vault_key_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr, &error, "service",
        entry.service.c_str(), "account", entry.account.c_str(), nullptr);
    crypto::wipe(password);
    if (error != nullptr) {
      return unexpected(take_message(error));
    }
    if (!stored) {
      return unexpected("the secret could not be stored");
    }
    return {};
  }

  Expected<Removal> remove(const KeychainEntry& entry) override {
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(vault_key_schema(), nullptr, &error, "service",
                                                        entry.service.c_str(), "account", entry.account.c_str(), nullptr);
    if (error != nullptr) {
      return unexpected(take_message(error));
    }
    return removed ? Removal::deleted : Removal::not_found;
  }
};

}  // namespace

std::shared_ptr<CredentialStore> secret_service_store() { return std::make_shared<SecretServiceStore>(); }

}  // namespace orlumi::vault
