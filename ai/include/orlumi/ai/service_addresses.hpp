#pragma once
// Where each language-model service is reached when the caller names no
// address of its own. The program always uses the defaults; tests replace
// them to point the client at a local server.

#include <string>

namespace orlumi::ai {

/// The service roots the client falls back on. Claude and Gemini are always
/// reached here; Ollama and OpenAI only when the call gives no `baseUrl`.
struct ServiceAddresses {
  /// The local Ollama service.
  std::string ollama = "http://localhost:11434";
  /// The OpenAI API's v1 root, also the default of an OpenAI-compatible server.
  std::string openai = "https://api.openai.com/v1";
  /// Anthropic's API root; the Messages endpoint lies below it.
  std::string claude = "https://api.anthropic.com";
  /// Google's Gemini API root.
  std::string gemini = "https://generativelanguage.googleapis.com";
};

}  // namespace orlumi::ai
