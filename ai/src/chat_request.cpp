/*
 * Maps a provider id to its kind and builds the complete HTTP request for it, so that the sending
 * code needs no knowledge of the differences between services. prepare_chat does the work: it
 * settles the system prompt, the provider and the key first, then fills in headers, URL and body
 * through the small helpers here. Nothing is sent from this code, and a refused call returns
 * before a request exists to send. The Ollama model list shares the helpers for the base address
 * and the bearer header.
 */
#include "chat_request.hpp"

#include <nlohmann/json.hpp>

namespace orlumi::ai {

// Request bodies are written with their keys in ascending byte order, which
// nlohmann's default (sorted) object gives.
using Body = nlohmann::json;

std::optional<Provider> provider_from_id(std::string_view id) {
  if (id == "ollama") {
    return Provider::ollama;
  }
  if (id == "claude") {
    return Provider::claude;
  }
  if (id == "openai") {
    return Provider::openai;
  }
  if (id == "openai-compat") {
    return Provider::openai_compat;
  }
  if (id == "gemini") {
    return Provider::gemini;
  }
  return std::nullopt;
}

std::string_view service_name(Provider provider) {
  switch (provider) {
    case Provider::ollama:
      return "Ollama";
    case Provider::claude:
      return "Claude";
    case Provider::openai:
    case Provider::openai_compat:
      return "OpenAI";
    case Provider::gemini:
      return "Gemini";
  }
  return "";
}

std::string_view without_trailing_slashes(std::string_view base) {
  while (!base.empty() && base.back() == '/') {
    base.remove_suffix(1);
  }
  return base;
}

void add_bearer_if_given(HttpRequest& http, const std::optional<std::string>& api_key) {
  if (api_key && !api_key->empty()) {
    http.headers.emplace_back("authorization", "Bearer " + *api_key);
  }
}

// Without the replace handler, dump throws on text that is not valid UTF-8; with it, the bad bytes
// become U+FFFD and the request still goes out.
static std::string body_text(const Body& body) { return body.dump(-1, ' ', false, Body::error_handler_t::replace); }

// The conversation as {role, content} objects, after a system entry when one is given.
static Body role_messages(const ChatRequest& request, const std::optional<std::string>& system) {
  Body messages = Body::array();
  if (system) {
    messages.push_back({{"role", "system"}, {"content", *system}});
  }
  for (const ChatMsg& message : request.messages) {
    messages.push_back({{"role", message.role}, {"content", message.content}});
  }
  return messages;
}

// The innermost braces are one key and value, the next pair makes the object and the outer pair
// lists the array's elements, giving [{"text": "..."}].
static Body gemini_text_parts(const std::string& text) { return Body::array({{{"text", text}}}); }

// Headers are appended, never replaced, so the key headers added before this call stay and come
// ahead of content-type.
static void post_json(HttpRequest& http, std::string url, const Body& body) {
  http.method = Method::post;
  http.url = std::move(url);
  http.headers.emplace_back("content-type", "application/json");
  http.body = body_text(body);
}

Expected<PreparedChat> prepare_chat(const ChatRequest& request, Delivery delivery, const ServiceAddresses& services) {
  // A copy is taken so that an empty prompt can be turned into an absent one; the branches below
  // then test only for presence.
  std::optional<std::string> system = request.system;
  if (system && system->empty()) {
    system.reset();
  }
  const auto provider = provider_from_id(request.provider);
  if (!provider) {
    return unexpected("Unknown AI provider: " + request.provider);
  }
  const bool streamed = delivery == Delivery::streamed;
  // The base address starts empty and stays so for Claude and Gemini, which do not use the
  // caller's address.
  PreparedChat prepared{*provider, {}, {}};
  HttpRequest& http = prepared.http;

  switch (*provider) {
    case Provider::ollama: {
      prepared.base_as_given = request.base_url.value_or(services.ollama);
      // Ollama streams unless told otherwise, so "stream" is written even when false; the Claude
      // and OpenAI bodies mention it only when it is true.
      const Body body = {{"model", request.model}, {"messages", role_messages(request, system)}, {"stream", streamed}};
      add_bearer_if_given(http, request.api_key);
      post_json(http, std::string(without_trailing_slashes(prepared.base_as_given)) + "/api/chat", body);
      break;
    }
    // The Messages API requires max_tokens, so a reply is cut off at 4096 tokens at the latest.
    case Provider::claude: {
      if (!request.api_key) {
        return unexpected("Claude API key required");
      }
      // Claude takes the system prompt beside the messages, not among them.
      Body body = {{"model", request.model}, {"max_tokens", 4096}, {"messages", role_messages(request, std::nullopt)}};
      if (system) {
        body["system"] = *system;
      }
      if (streamed) {
        body["stream"] = true;
      }
      http.headers.emplace_back("x-api-key", *request.api_key);
      http.headers.emplace_back("anthropic-version", "2023-06-01");
      post_json(http, services.claude + "/v1/messages", body);
      break;
    }
    case Provider::openai:
    case Provider::openai_compat: {
      if (!request.api_key) {
        return unexpected("API key required");
      }
      prepared.base_as_given = request.base_url.value_or(services.openai);
      Body body = {{"model", request.model}, {"messages", role_messages(request, system)}};
      if (streamed) {
        body["stream"] = true;
      }
      http.headers.emplace_back("authorization", "Bearer " + *request.api_key);
      post_json(http, std::string(without_trailing_slashes(prepared.base_as_given)) + "/chat/completions", body);
      break;
    }
    case Provider::gemini: {
      if (!request.api_key) {
        return unexpected("Gemini API key required");
      }
      Body contents = Body::array();
      for (const ChatMsg& message : request.messages) {
        // Gemini calls the assistant's side "model". Every other role, even one such as "system",
        // goes out as "user".
        contents.push_back(
            {{"role", message.role == "assistant" ? "model" : "user"}, {"parts", gemini_text_parts(message.content)}});
      }
      Body body = {{"contents", std::move(contents)}};
      if (system) {
        // The prompt "Be brief" becomes {"parts": [{"text": "Be brief"}]}, the same form as a
        // message but without a role.
        body["systemInstruction"] = {{"parts", gemini_text_parts(*system)}};
      }
      // Model and key go into the URL as they are. The key in the query is
      // why no error text ever quotes a request URL.
      const std::string action = streamed ? ":streamGenerateContent?alt=sse&key=" : ":generateContent?key=";
      post_json(http, services.gemini + "/v1beta/models/" + request.model + action + *request.api_key, body);
      break;
    }
  }
  return prepared;
}

}  // namespace orlumi::ai
