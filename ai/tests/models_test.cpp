#include "orlumi/ai/models.hpp"

#include <gtest/gtest.h>

#include "fake_server.hpp"

namespace orlumi::ai {

using testing_support::FakeServer;
using testing_support::refused_url;
using testing_support::Reply;

using Names = std::vector<std::string>;

TEST(AiOllamaModels, NamesComeInTheServersOrder) {
  FakeServer server(Reply::body(200, R"({"models":[{"name":"llama3:8b","size":1},{"size":2},{"name":7},)"
                                     R"({"name":"qwen2"},"stray"]})"));
  const ServiceAddresses services{server.url() + "/default", "", "", ""};
  const struct {
    std::optional<std::string> base_url;
    std::optional<std::string> api_key;
    const char* target;
    std::optional<std::string> authorization;
  } cases[] = {
      {server.url(), std::nullopt, "/api/tags", std::nullopt},
      {server.url() + "/", "", "/api/tags", std::nullopt},
      {server.url() + "/proxy//", "sk", "/proxy/api/tags", "Bearer sk"},
      {std::nullopt, std::nullopt, "/default/api/tags", std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.target);
    auto names = ai_ollama_models(row.base_url, row.api_key, services);
    ASSERT_TRUE(names) << names.error();
    EXPECT_EQ(*names, (Names{"llama3:8b", "qwen2"}));
    const auto sent = server.requests().back();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.target, row.target);
    EXPECT_EQ(sent.header("authorization"), row.authorization);
  }
}

TEST(AiOllamaModels, AnyJsonAnswerIsReadAndAnythingElseFails) {
  const struct {
    Reply answer;
    Names names;
  } lists[] = {
      {Reply::body(404, R"({"error":"not found"})"), {}},
      {Reply::body(200, R"({"models":{"name":"x"}})"), {}},
      {Reply::body(500, R"({"models":[{"name":"still read"}]})"), {"still read"}},
  };
  for (const auto& row : lists) {
    FakeServer server(row.answer);
    auto names = ai_ollama_models(server.url(), std::nullopt, {});
    ASSERT_TRUE(names) << names.error();
    EXPECT_EQ(*names, row.names);
  }

  FakeServer html(Reply::body(200, "<html></html>", "text/html"));
  auto not_json = ai_ollama_models(html.url(), std::nullopt, {});
  ASSERT_FALSE(not_json);
  EXPECT_TRUE(not_json.error().starts_with("parse error")) << "the reader's description alone: " << not_json.error();

  auto refused = ai_ollama_models(refused_url(), std::nullopt, {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Ollama not reachable: Couldn't connect to server");

  auto bad_address = ai_ollama_models("", std::nullopt, {});
  ASSERT_FALSE(bad_address);
  EXPECT_TRUE(bad_address.error().starts_with("Ollama not reachable: ")) << bad_address.error();
}

}  // namespace orlumi::ai
