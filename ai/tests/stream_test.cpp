#include "orlumi/ai/stream.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fake_server.hpp"
#include "local_services.hpp"

namespace orlumi::ai {

using json::Json;
using testing_support::Ending;
using testing_support::FakeServer;
using testing_support::refused_url;
using testing_support::Reply;

TEST(AiStreamDelta, ReadsThePieceOfOneLine) {
  const struct {
    const char* provider;
    const char* line;
    std::optional<std::string> piece;
  } cases[] = {
      {"ollama", R"({"message":{"role":"assistant","content":"Hi"},"done":false})", "Hi"},
      {"ollama", R"({"message":{"content":""},"done":true})", ""},
      {"ollama", R"({"done":true})", std::nullopt},
      {"ollama", "not json", std::nullopt},
      {"ollama", R"(data: {"message":{"content":"x"}})", std::nullopt},
      {"openai", R"(data: {"choices":[{"delta":{"content":"a"}}]})", "a"},
      {"openai", R"(data:{"choices":[{"delta":{"content":"no blank"}}]})", "no blank"},
      {"openai-compat", R"(data:   {"choices":[{"delta":{"content":"b"}},{"delta":{"content":"c"}}]}   )", "b"},
      {"openai", R"(data: {"choices":[{"delta":{"role":"assistant"}}]})", std::nullopt},
      {"openai", "data: [DONE]", std::nullopt},
      {"openai", "data:", std::nullopt},
      {"openai", "data", std::nullopt},
      {"openai", R"(Data: {"choices":[{"delta":{"content":"a"}}]})", std::nullopt},
      {"openai", R"( data: {"choices":[{"delta":{"content":"a"}}]})", std::nullopt},
      {"claude", "event: content_block_delta", std::nullopt},
      {"claude", R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"Hel"}})", "Hel"},
      {"claude", R"(data: {"type":"content_block_delta","delta":{"type":"input_json_delta","partial_json":"{"}})",
       std::nullopt},
      {"claude", R"(data: {"type":"message_stop"})", std::nullopt},
      {"gemini", R"(data: {"candidates":[{"content":{"parts":[{"text":"one"},{"text":"two"}]}}]})", "one"},
      {"gemini", R"(data: {"candidates":[]})", std::nullopt},
      {"gemini", "data: {broken", std::nullopt},
      {"Ollama", R"({"message":{"content":"x"}})", std::nullopt},
      {"mistral", R"(data: {"choices":[{"delta":{"content":"a"}}]})", std::nullopt},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(ai_stream_delta(row.provider, row.line), row.piece) << row.provider << " " << row.line;
  }
}

TEST(AiStreamDelta, ADeeplyNestedLineDoesNotTakeTheProgramDown) {
  constexpr std::size_t kDepth = 20000;
  const std::string line =
      "{\"x\":" + std::string(kDepth, '[') + std::string(kDepth, ']') + ",\"message\":{\"content\":\"deep\"}}";
  EXPECT_EQ(ai_stream_delta("ollama", line), "deep");
}

struct StreamCase {
  const char* name;
  const char* provider;
  std::vector<std::string> chunks;
  std::vector<std::string> pieces;
};

TEST(AiChatStream, PiecesArriveInOrderWhereverTheChunksAreCut) {
  const std::vector<StreamCase> cases{
      {"openai: a character split between chunks, CRLF lines, [DONE] that does not end the reading",
       "openai",
       {"data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\r\n\r\n",
        "data: {\"choices\":[{\"delta\":{\"content\":\"caf\xC3", "\xA9\"}}]}\r\n\r\ndata: {\"choices\":[{\"del",
        "ta\":{\"content\":\" ok\"}}]}\n\ndata: [DONE]\n\n", "data: {\"choices\":[{\"delta\":{\"content\":\"!\"}}]}\n"},
       {"café", " ok", "!"}},
      {"openai-compat: a last line without a line feed",
       "openai-compat",
       {"data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\n",
        "  data:{\"choices\":[{\"delta\":{\"content\":\"b\"}}]}"},
       {"a", "b"}},
      {"ollama: one object per line, the closing one empty",
       "ollama",
       {"{\"message\":{\"content\":\"Hel\"},\"done\":false}\n{\"message\":",
        "{\"content\":\"lo\"},\"done\":false}\n\n{\"message\":{\"content\":\"\"},\"done\":true}\n"},
       {"Hel", "lo"}},
      {"claude: events, comments and other deltas are skipped",
       "claude",
       {"event: message_start\ndata: {\"type\":\"message_start\"}\n\n: keep-alive\n",
        "event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\","
        "\"text\":\"Hi\"}}\n\n",
        "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"input_json_delta\",\"partial_json\":\"x\"}}\n",
        "event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n"},
       {"Hi"}},
      {"gemini: the first part of each event",
       "gemini",
       {"data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"Ja\"},{\"text\":\"x\"}]}}]}\r\n\r\n",
        "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"va\"}]}}]}\r\n\r\n"},
       {"Ja", "va"}},
      {"only empty pieces: nothing is sent",
       "openai",
       {"data: {\"choices\":[{\"delta\":{\"content\":\"\"}}]}\n\n", "data: [DONE]\n\n"},
       {}},
      {"an invalid byte becomes a replacement character",
       "ollama",
       {"{\"message\":{\"content\":\"a\xFF"
        "b\"}}\n"},
       {"a\xEF\xBF\xBD"
        "b"}},
  };
  for (const StreamCase& row : cases) {
    SCOPED_TRACE(row.name);
    FakeServer server(Reply::chunked(200, row.chunks));
    std::vector<std::string> pieces;
    auto streamed = ai_chat_stream(
        {row.provider, "m", server.url(), "k", std::nullopt, {{"user", "hi"}}},
        [&pieces](std::string_view piece) { pieces.emplace_back(piece); }, local_services(server));
    ASSERT_TRUE(streamed) << streamed.error();
    EXPECT_EQ(pieces, row.pieces);
  }
}

TEST(AiChatStream, RequestsSwitchStreamingOn) {
  const struct {
    const char* provider;
    const char* target;
    const char* body;
  } cases[] = {
      {"ollama", "/api/chat", R"({"messages":[{"content":"hi","role":"user"}],"model":"m","stream":true})"},
      {"claude", "/v1/messages",
       R"({"max_tokens":4096,"messages":[{"content":"hi","role":"user"}],"model":"m","stream":true})"},
      {"openai-compat", "/chat/completions",
       R"({"messages":[{"content":"hi","role":"user"}],"model":"m","stream":true})"},
      {"gemini", "/v1beta/models/m:streamGenerateContent?alt=sse&key=k",
       R"({"contents":[{"parts":[{"text":"hi"}],"role":"user"}]})"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.provider);
    FakeServer server(Reply::chunked(200, {}));
    auto streamed = ai_chat_stream(
        {row.provider, "m", server.url(), "k", "", {{"user", "hi"}}}, [](std::string_view) {}, local_services(server));
    ASSERT_TRUE(streamed) << streamed.error();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, row.target);
    EXPECT_EQ(requests[0].body, row.body);
  }
}

TEST(AiChatStream, FailuresNameTheProviderByItsId) {
  const std::string refused = refused_url();
  const struct {
    const char* provider;
    std::optional<std::string> api_key;
    std::optional<Reply> answer;  // none: nothing listens
    std::string error;
  } cases[] = {
      {"openai-compat", "k", Reply::body(401, "{\"error\": \"bad key\"}\n"),
       "openai-compat error 401 Unauthorized: {\"error\": \"bad key\"}\n"},
      {"ollama", std::nullopt, Reply::body(404, "model \xFF missing", "text/plain"),
       "ollama error 404 Not Found: model \xEF\xBF\xBD missing"},
      {"gemini", "k", Reply::cut_short(500, "half a bo"), "gemini error 500 Internal Server Error: "},
      {"ollama", std::nullopt, std::nullopt, "ollama request failed: Couldn't connect to server"},
      {"claude", "sk-secret", std::nullopt, "claude request failed: Couldn't connect to server"},
      {"Claude", "k", std::nullopt, "Unknown AI provider: Claude"},
      {"gemini", std::nullopt, std::nullopt, "Gemini API key required"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.error);
    std::optional<FakeServer> server;
    if (row.answer) {
      server.emplace(*row.answer);
    }
    const std::string url = server ? server->url() : refused;
    std::vector<std::string> pieces;
    auto streamed =
        ai_chat_stream({row.provider, "m", url, row.api_key, std::nullopt, {{"user", "hi"}}},
                       [&pieces](std::string_view piece) { pieces.emplace_back(piece); }, {url, url, url, url});
    ASSERT_FALSE(streamed);
    EXPECT_EQ(streamed.error(), row.error);
    EXPECT_TRUE(pieces.empty());
  }
}

TEST(AiChatStream, ABodyThatBreaksOffKeepsThePiecesAlreadySent) {
  FakeServer server(Reply::chunked(200,
                                   {"data: {\"choices\":[{\"delta\":{\"content\":\"one\"}}]}\n\n",
                                    "data: {\"choices\":[{\"delta\":{\"content\":\"two\"}}]}\n\ndata: {\"cho"},
                                   Ending::dropped));
  std::vector<std::string> pieces;
  auto streamed = ai_chat_stream(
      {"openai", "m", server.url(), "k", std::nullopt, {}},
      [&pieces](std::string_view piece) { pieces.emplace_back(piece); }, local_services(server));
  ASSERT_FALSE(streamed);
  EXPECT_TRUE(streamed.error().starts_with("stream error: ")) << streamed.error();
  EXPECT_GT(streamed.error().size(), std::string_view("stream error: ").size());
  EXPECT_EQ(pieces, (std::vector<std::string>{"one", "two"}));
}

TEST(AiChatStream, AFailingChannelLosesOnlyThePieceItRefused) {
  FakeServer server(
      Reply::chunked(200, {"{\"message\":{\"content\":\"a\"}}\n", "{\"message\":{\"content\":\"b\"}}\n"}));
  std::vector<std::string> delivered;
  bool first = true;
  auto streamed = ai_chat_stream(
      {"ollama", "m", server.url(), std::nullopt, std::nullopt, {}},
      [&](std::string_view piece) {
        if (std::exchange(first, false)) {
          throw std::runtime_error("channel closed");
        }
        delivered.emplace_back(piece);
      },
      local_services(server));
  ASSERT_TRUE(streamed) << streamed.error();
  EXPECT_EQ(delivered, std::vector<std::string>{"b"});
}

}  // namespace orlumi::ai
