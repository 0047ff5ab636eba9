/*
 * Runs one blocking exchange with a provider. prepare_chat turns the conversation into a request,
 * http_fetch sends it and gathers the whole body, parse_answer reads that as JSON, and
 * extract_reply takes the text from where the provider puts it. Each of the first three stages can
 * end the call with an error text. The body is parsed before the status is judged, because the
 * reply and the error detail both come out of the same JSON.
 */
#include "orlumi/ai/chat.hpp"

#include "chat_request.hpp"
#include "http_client.hpp"
#include "json_paths.hpp"

namespace orlumi::ai {

using Json = AnswerJson;

// The text of every element of `parts` that has a string `text` (and,
// when `type` is given, that `type`), joined with nothing between them.
static std::string joined_texts(const Json* parts, std::string_view type) {
  std::string text;
  if (parts == nullptr || !parts->is_array()) {
    return text;
  }
  for (const Json& part : *parts) {
    if (!type.empty()) {
      const Json* part_type = member(&part, "type");
      if (part_type == nullptr || !part_type->is_string() || part_type->get_ref<const std::string&>() != type) {
        continue;
      }
    }
    if (const std::string* piece = string_at(&part, "text")) {
      text += *piece;
    }
  }
  return text;
}

// The reply of a successful answer; a missing or mistyped field gives "".
static std::string extract_reply(Provider provider, const Json& body) {
  switch (provider) {
    case Provider::ollama: {
      const std::string* content = string_at(member(&body, "message"), "content");
      return content != nullptr ? *content : std::string();
    }
    case Provider::claude:
      return joined_texts(member(&body, "content"), "text");
    case Provider::openai:
    case Provider::openai_compat: {
      const std::string* content = string_at(member(first(member(&body, "choices")), "message"), "content");
      return content != nullptr ? *content : std::string();
    }
    case Provider::gemini:
      // The empty type turns the filter off, so parts with the texts "Hel" and "lo" give "Hello"
      // although neither names a type.
      return joined_texts(member(member(first(member(&body, "candidates")), "content"), "parts"), "");
  }
  return {};
}

// For {"error":{"message":"bad key"}} this gives "bad key", except with Ollama, where the whole
// body is shown. Any other shape also falls back to the whole body, so the user still sees what
// the service said.
static std::string error_detail(Provider provider, const Json& body) {
  if (provider != Provider::ollama) {
    if (const std::string* message = string_at(member(&body, "error"), "message")) {
      return *message;
    }
  }
  return compact_text(body);
}

Expected<std::string> ai_chat(const ChatRequest& request, const ServiceAddresses& services) {
  auto prepared = prepare_chat(request, Delivery::whole, services);
  if (!prepared) {
    return unexpected(std::move(prepared).error());
  }
  const std::string name(service_name(prepared->provider));
  auto response = http_fetch(prepared->http);
  if (!response) {
    const HttpError& error = response.error();
    // A status had arrived by then, so the service was reached; asking whether Ollama is running
    // would mislead, hence this test comes first.
    if (error.failure == HttpFailure::broke_off) {
      return unexpected(name + " returned an unexpected response: " + error.description);
    }
    if (prepared->provider == Provider::ollama) {
      return unexpected("Ollama request failed (is it running on " + prepared->base_as_given +
                        "?): " + error.description);
    }
    return unexpected(name + " request failed: " + error.description);
  }
  auto body = parse_answer(response->body);
  // An error answer that is not JSON, such as an HTML page with status 502, ends here and is
  // reported without its status.
  if (!body) {
    return unexpected(name + " returned an unexpected response: " + body.error());
  }
  if (!is_success(response->status)) {
    return unexpected(name + " error " + status_text(response->status) + ": " +
                      error_detail(prepared->provider, *body));
  }
  return extract_reply(prepared->provider, *body);
}

}  // namespace orlumi::ai
