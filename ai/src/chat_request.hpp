#pragma once
// Request assembly shared by the one-shot and the streamed chat: provider
// selection, the early key checks, the base-address rule, URL, headers and
// JSON body of each provider kind.

#include <optional>
#include <string>
#include <string_view>

#include "http_client.hpp"
#include "orlumi/ai/chat.hpp"
#include "orlumi/ai/service_addresses.hpp"
#include "orlumi/core/expected.hpp"

namespace orlumi::ai {

enum class Provider { ollama, claude, openai, openai_compat, gemini };

/// The provider of an exact, case-sensitive id; no value for any other text.
std::optional<Provider> provider_from_id(std::string_view id);

/// How the one-shot command names the service in its messages ("OpenAI" for
/// both OpenAI kinds).
std::string_view service_name(Provider provider);

enum class Delivery { whole, streamed };

/// A request ready to send, with what the error messages need.
struct PreparedChat {
  Provider provider;
  HttpRequest http;
  /// The base address before trailing slashes were removed (Ollama's message).
  std::string base_as_given;
};

/// Builds the provider's request; fails with "Unknown AI provider: ..." or the
/// provider's missing-key message before anything is sent.
Expected<PreparedChat> prepare_chat(const ChatRequest& request, Delivery delivery, const ServiceAddresses& services);

/// The base address with every trailing "/" removed.
std::string_view without_trailing_slashes(std::string_view base);

/// The header `authorization` "Bearer " + key, added only for a non-empty key.
void add_bearer_if_given(HttpRequest& http, const std::optional<std::string>& api_key);

}  // namespace orlumi::ai
