/*
 * Turns a call's named arguments into requests to the language-model services, and their results
 * into JSON answers. Both chat handlers build their request through decode_chat; the model list
 * takes only an optional address and key. A bad argument ends the handler before a service is
 * asked.
 */
#include "entries.hpp"
#include "orlumi/ai/chat.hpp"
#include "orlumi/ai/models.hpp"
#include "orlumi/ai/stream.hpp"

namespace orlumi::commands {

// The six arguments the two chat commands share, in their decoding order.
static Expected<ai::ChatRequest> decode_chat(const Args& args) {
  ORLUMI_TRY(provider, args.string("provider"));
  ORLUMI_TRY(model, args.string("model"));
  ORLUMI_TRY(base_url, args.optional_string("baseUrl"));
  ORLUMI_TRY(api_key, args.optional_string("apiKey"));
  ORLUMI_TRY(system, args.optional_string("system"));
  ORLUMI_TRY(messages, args.messages("messages"));
  // Positional initialisation: the order here must follow the fields of ai::ChatRequest. The
  // messages start empty and are filled below.
  ai::ChatRequest request{std::move(provider), std::move(model),  std::move(base_url),
                          std::move(api_key),  std::move(system), {}};
  request.messages.reserve(messages.size());
  for (ChatMsgDto& message : messages) {
    request.messages.push_back({std::move(message.role), std::move(message.content)});
  }
  return request;
}

static Expected<json::Json> ai_chat_entry(const Invocation& call) {
  ORLUMI_TRY(request, decode_chat(call.args));
  ORLUMI_TRY(reply, ai::ai_chat(request, call.runtime.ai_services));
  return json::Json(std::move(reply));
}

static Expected<json::Json> ai_chat_stream_entry(const Invocation& call) {
  ORLUMI_TRY(request, decode_chat(call.args));
  // The channel is decoded last, so a bad chat argument is the error reported when both are wrong.
  // The callback holds sender by reference, which works only while ai_chat_stream makes no call to
  // it after returning.
  ORLUMI_TRY(sender, call.args.channel("onChunk"));
  // Pieces go out from this task's thread, so each reaches the channel before
  // the call's answer, which is sent after this entry returns.
  return null_or_error(ai::ai_chat_stream(
      request, [&sender](std::string_view piece) { sender.send(json::Json(std::string(piece))); },
      call.runtime.ai_services));
}

static Expected<json::Json> ai_ollama_models_entry(const Invocation& call) {
  ORLUMI_TRY(base_url, call.args.optional_string("baseUrl"));
  ORLUMI_TRY(api_key, call.args.optional_string("apiKey"));
  ORLUMI_TRY(names, ai::ai_ollama_models(base_url, api_key, call.runtime.ai_services));
  return json::Json(std::move(names));
}

std::span<const CatalogueEntry> ai_entries() {
  // The returned span points into this array, so it must stay static.
  static constexpr CatalogueEntry rows[] = {
      {"ai_chat", Runs::task, ai_chat_entry},
      {"ai_chat_stream", Runs::task, ai_chat_stream_entry},
      {"ai_ollama_models", Runs::task, ai_ollama_models_entry},
  };
  return rows;
}

}  // namespace orlumi::commands
