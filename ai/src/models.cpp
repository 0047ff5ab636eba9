/*
 * Asks an Ollama server for its installed models with one GET and collects the name of each entry.
 * It shares the address, header, transfer and JSON helpers with the chat calls, but needs no
 * provider choice and no request body.
 */
#include "orlumi/ai/models.hpp"

#include "chat_request.hpp"
#include "http_client.hpp"
#include "json_paths.hpp"

namespace orlumi::ai {

Expected<std::vector<std::string>> ai_ollama_models(const std::optional<std::string>& base_url,
                                                    const std::optional<std::string>& api_key,
                                                    const ServiceAddresses& services) {
  HttpRequest http;
  http.method = Method::get;
  // value_or yields a temporary string that the view points into; it lives until the end of this
  // statement, by which time the text has been copied.
  http.url = std::string(without_trailing_slashes(base_url.value_or(services.ollama))) + "/api/tags";
  add_bearer_if_given(http, api_key);

  auto response = http_fetch(http);
  if (!response) {
    const HttpError& error = response.error();
    if (error.failure == HttpFailure::not_sent) {
      return unexpected("Ollama not reachable: " + error.description);
    }
    return unexpected(error.description);
  }
  // Any JSON answer is read alike, whatever its status.
  auto body = parse_answer(response->body);
  if (!body) {
    return unexpected(std::move(body).error());
  }
  std::vector<std::string> names;
  // An answer without a "models" array gives an empty list, not an error, and entries without a
  // string name are skipped.
  const AnswerJson* models = member(&*body, "models");
  if (models != nullptr && models->is_array()) {
    for (const AnswerJson& model : *models) {
      if (const std::string* name = string_at(&model, "name")) {
        names.push_back(*name);
      }
    }
  }
  return names;
}

}  // namespace orlumi::ai
