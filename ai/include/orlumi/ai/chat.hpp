#pragma once
// One-shot chat with a language-model service: the conversation goes out in
// the provider's own request form and the whole reply comes back as one text.

#include <optional>
#include <string>
#include <vector>

#include "orlumi/ai/service_addresses.hpp"
#include "orlumi/core/expected.hpp"

namespace orlumi::ai {

/// One message of a conversation, as the interface sends it.
struct ChatMsg {
  /// "user" or "assistant" as a rule; any text is passed on.
  std::string role;
  std::string content;
};

/// Everything one chat call carries; the client keeps nothing between calls.
struct ChatRequest {
  /// "ollama", "claude", "openai", "openai-compat" or "gemini", compared exactly.
  std::string provider;
  /// Passed to the service as it is.
  std::string model;
  /// Server root for Ollama and the OpenAI kinds; ignored by Claude and Gemini.
  std::optional<std::string> base_url;
  /// No value means no key; an empty key is sent as it is.
  std::optional<std::string> api_key;
  /// The system prompt; an empty one counts as absent.
  std::optional<std::string> system;
  /// The conversation, oldest first.
  std::vector<ChatMsg> messages;
};

/// Sends the conversation once and answers the whole reply text, or the error
/// text to show ("Unknown AI provider: x", "Claude error 401 Unauthorized: ...").
/// Blocks until the service has answered: there is no time limit and no retry.
Expected<std::string> ai_chat(const ChatRequest& request, const ServiceAddresses& services);

}  // namespace orlumi::ai
