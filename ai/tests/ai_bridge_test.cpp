// The three AI commands as the interface calls them, through the real bridge,
// against one local server that plays every service.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

#include "fake_server.hpp"
#include "orlumi/testing/bridge_client.hpp"

namespace orlumi::ai {

using json::Json;
using testing_support::BridgeClient;
using testing_support::Ending;
using testing_support::FakeServer;
using testing_support::RecordedRequest;
using testing_support::Reply;

// The stream of each provider carrying the pieces "Hel" and "lo".
static std::vector<std::string> hello_stream(std::string_view target) {
  // Each chunk ends on a line boundary, and the last object carries text together with "done", so
  // a reader that dropped the final line would lose "lo".
  if (target.starts_with("/api/chat")) {
    return {"{\"message\":{\"content\":\"Hel\"}}\n", "{\"message\":{\"content\":\"lo\"},\"done\":true}\n"};
  }
  if (target.starts_with("/v1/messages")) {
    // The first chunk begins with an "event:" line, which carries no JSON and must be passed over
    // without ending the stream.
    return {"event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"Hel\"}}\n\n",
            "data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"lo\"}}\n\n"};
  }
  if (target.starts_with("/v1beta/")) {
    // These lines end in a carriage return and line feed, so the reader has to cope with the extra
    // character before each line feed.
    return {"data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"Hel\"}]}}]}\r\n\r\n",
            "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"lo\"}]}}]}\r\n\r\n"};
  }
  // Whatever is left is taken for an OpenAI kind. Its second chunk holds two events, and the
  // closing [DONE] is not JSON and must yield no piece.
  return {"data: {\"choices\":[{\"delta\":{\"content\":\"Hel\"}}]}\n\n",
          "data: {\"choices\":[{\"delta\":{\"content\":\"lo\"}}]}\n\ndata: [DONE]\n\n"};
}

// The one-shot answer of each provider saying "Hello".
static Json hello_answer(std::string_view target) {
  if (target.starts_with("/api/chat")) {
    return {{"message", {{"role", "assistant"}, {"content", "Hello"}}}};
  }
  if (target.starts_with("/v1/messages")) {
    return {{"content", Json::array({{{"type", "text"}, {"text", "Hello"}}})}};
  }
  if (target.starts_with("/v1beta/")) {
    return {{"candidates", Json::array({{{"content", {{"parts", Json::array({{{"text", "Hello"}}})}}}}})}};
  }
  return {{"choices", Json::array({{{"message", {{"content", "Hello"}}}}})}};
}

// Plays all services from one handler, telling them apart by the request target. The model list is
// answered first because its GET has no JSON body to parse.
static Reply every_service(const RecordedRequest& request) {
  if (request.target == "/api/tags") {
    return Reply::json(200, {{"models", Json::array({{{"name", "llama3"}}, {{"name", "qwen2"}}})}});
  }
  const Json body = request.body_json();
  // Gemini's body has no "stream" member; its streaming shows only in the target, as
  // ":streamGenerateContent".
  const bool streamed = body.value("stream", false) || request.target.find(":stream") != std::string::npos;
  if (!streamed) {
    return Reply::json(200, hello_answer(request.target));
  }
  // Sends "Hel" and then drops the connection. The model is read from the body, so this works for
  // every provider but Gemini, which names its model in the URL.
  if (body.value("model", "") == "breaks-off") {
    return Reply::chunked(200, {hello_stream(request.target).front()}, Ending::dropped);
  }
  return Reply::chunked(200, hello_stream(request.target));
}

// The arguments of a chat call as the interface would send them. The second message is a [role,
// content] array instead of an object, so each call made with these also exercises that form.
static Json chat_args(const FakeServer& server, const char* provider, const char* model = "m") {
  return {{"provider", provider},
          {"model", model},
          {"baseUrl", server.url()},
          {"apiKey", "k"},
          {"system", nullptr},
          {"messages", Json::array({{{"role", "user"}, {"content", "hi"}}, Json::array({"assistant", "yo"})})}};
}

// Claude and Gemini ignore the call's baseUrl, so their addresses have to be handed to the bridge
// when it is set up.
static std::vector<std::string> point_at(const FakeServer& server) {
  return {"--claude-url", server.url(), "--gemini-url", server.url()};
}

// The messages of one channel, and whether each came before the answer `id`.
struct ChannelLog {
  std::vector<std::string> messages;
  bool all_before_answer = true;
};

// Walks the bridge's output lines in order. A piece, the answer and then another piece make the
// flag false, and it stays false. With no pieces at all it stays true, so the callers compare the
// messages as well.
static ChannelLog channel_log(BridgeClient& bridge, long channel, long answer_id) {
  ChannelLog log;
  bool answered = false;
  for (const Json& line : bridge.lines()) {
    if (line.contains("channel") && line["channel"] == channel) {
      log.messages.push_back(line["message"].get<std::string>());
      log.all_before_answer = log.all_before_answer && !answered;
    }
    if (line.contains("ok") && line["id"] == answer_id) {
      answered = true;
    }
  }
  return log;
}

TEST(AiCommandsThroughTheBridge, EveryProviderChatsStreamsAndOllamaListsItsModels) {
  FakeServer server(every_service);
  BridgeClient bridge({}, point_at(server));
  // Each provider gets a channel number of its own, because the log is taken from all lines so far
  // and a reused number would mix in earlier pieces.
  long channel = 1;
  for (const char* provider : {"ollama", "claude", "openai", "openai-compat", "gemini"}) {
    SCOPED_TRACE(provider);
    const auto reply = bridge.call("ai_chat", chat_args(server, provider));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.value, "Hello");

    Json args = chat_args(server, provider);
    args["onChunk"] = "__CHANNEL__:" + std::to_string(channel);
    // The call is sent and awaited in two steps because its id is needed to find the answer among
    // the channel's messages.
    const long id = bridge.send({{"cmd", "ai_chat_stream"}, {"args", args}});
    const auto streamed = bridge.wait_answer(id);
    ASSERT_TRUE(streamed.ok) << streamed.error;
    // The text has already gone through the channel, so a successful stream answers null.
    EXPECT_EQ(streamed.value, nullptr);
    const ChannelLog log = channel_log(bridge, channel, id);
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Hel", "lo"}));
    EXPECT_TRUE(log.all_before_answer);
    ++channel;
  }
  // The added slash checks that trailing slashes are removed: the handler compares the target with
  // "/api/tags" exactly, and "//api/tags" would not match.
  const auto models = bridge.call("ai_ollama_models", {{"baseUrl", server.url() + "/"}, {"apiKey", nullptr}});
  ASSERT_TRUE(models.ok) << models.error;
  EXPECT_EQ(models.value, Json::array({"llama3", "qwen2"}));

  // Claude and Gemini went to the address the bridge was given.
  std::vector<std::string> targets;
  for (const RecordedRequest& request : server.requests()) {
    targets.push_back(request.target);
  }
  EXPECT_NE(std::find(targets.begin(), targets.end(), "/v1/messages"), targets.end());
  // This one target shows that the model, the streaming action, the event format and the key all
  // reached the URL.
  EXPECT_NE(std::find(targets.begin(), targets.end(), "/v1beta/models/m:streamGenerateContent?alt=sse&key=k"),
            targets.end());
}

// The server answers 200 and delivers one piece before the connection drops, so the failure falls
// in the body of a successful answer. That gives "stream error: " and not the "request failed"
// text.
TEST(AiCommandsThroughTheBridge, AStreamThatBreaksOffAnswersItsErrorAfterThePiecesSent) {
  FakeServer server(every_service);
  BridgeClient bridge({}, point_at(server));
  Json args = chat_args(server, "claude", "breaks-off");
  args["onChunk"] = "__CHANNEL__:9";
  const long id = bridge.send({{"cmd", "ai_chat_stream"}, {"args", args}});
  const auto answer = bridge.wait_answer(id);
  ASSERT_FALSE(answer.ok);
  // Only the start is compared, since the rest is libcurl's own description of the failure.
  EXPECT_TRUE(answer.error.starts_with("stream error: ")) << answer.error;
  const ChannelLog log = channel_log(bridge, 9, id);
  EXPECT_EQ(log.messages, std::vector<std::string>{"Hel"});
  EXPECT_TRUE(log.all_before_answer);
}

// Lets a reply go only once `count` requests have arrived, so two calls that
// ran one after the other could never both get through.
class Meeting {
 public:
  void arrive() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_arrived;
    m_changed.notify_all();
  }
  // Gives false when 20 seconds pass without enough arrivals. The condition is checked before
  // sleeping, so arrivals that came earlier count too.
  bool wait_for(int count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_arrived >= count; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_arrived = 0;
};

// Runs two Ollama streams through one bridge and holds both replies back until both requests are
// in. If the bridge ran them one after the other, the first would wait out its time and `met`
// would turn false.
TEST(AiCommandsThroughTheBridge, TwoStreamsAtOnceEachKeepTheirOwnPiecesInOrder) {
  // Both variables stand before the server and so are destroyed after it, because its callbacks
  // refer to them.
  Meeting meeting;
  std::atomic<bool> met = true;
  FakeServer server([&](const RecordedRequest& request) {
    meeting.arrive();
    const std::string model = request.body_json().value("model", "");
    std::vector<std::string> chunks;
    for (int i = 1; i <= 4; ++i) {
      // Model "a" yields the pieces a1 to a4 and model "b" yields b1 to b4, so a piece on the
      // wrong channel is recognised by its letter.
      chunks.push_back("{\"message\":{\"content\":\"" + model + std::to_string(i) + "\"}}\n");
    }
    // The wait stands to the left of &&, so it takes place even when `met` is already false.
    return Reply::chunked(200, chunks).after([&] { met = meeting.wait_for(2) && met; });
  });
  BridgeClient bridge;
  std::vector<long> ids;
  for (const char* model : {"a", "b"}) {
    Json args = chat_args(server, "ollama", model);
    args["onChunk"] = std::string("__CHANNEL__:") + (model[0] == 'a' ? "1" : "2");
    // Both calls are sent before either answer is awaited; waiting inside this loop would keep the
    // second request from ever meeting the first.
    ids.push_back(bridge.send({{"cmd", "ai_chat_stream"}, {"args", args}}));
  }
  for (const long id : ids) {
    const auto answer = bridge.wait_answer(id);
    EXPECT_TRUE(answer.ok) << answer.error;
  }
  EXPECT_TRUE(met) << "the second stream never arrived while the first waited";
  const ChannelLog first = channel_log(bridge, 1, ids[0]);
  const ChannelLog second = channel_log(bridge, 2, ids[1]);
  EXPECT_EQ(first.messages, (std::vector<std::string>{"a1", "a2", "a3", "a4"}));
  EXPECT_EQ(second.messages, (std::vector<std::string>{"b1", "b2", "b3", "b4"}));
  EXPECT_TRUE(first.all_before_answer);
  EXPECT_TRUE(second.all_before_answer);
}

// Keeps one chat call hanging while two other commands are made on the same bridge, then lets it
// finish to show that the delayed call still gets its reply.
TEST(AiCommandsThroughTheBridge, ASlowServerHoldsUpNoOtherCommand) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The wait has a limit, so the server can let go even if a failed assertion ends the test before
  // the release.
  FakeServer slow(
      Reply::json(200, hello_answer("/api/chat")).after([released] { released.wait_for(std::chrono::seconds(20)); }));
  FakeServer quick(every_service);
  BridgeClient bridge;
  const long waiting = bridge.send({{"cmd", "ai_chat"}, {"args", chat_args(slow, "ollama")}});
  // The slow request must have arrived before the others start, or they could finish first and
  // prove nothing.
  ASSERT_TRUE(slow.wait_for_requests(1));

  const auto sync = bridge.call("take_pending_open");
  EXPECT_TRUE(sync.ok);
  const auto other = bridge.call("ai_ollama_models", {{"baseUrl", quick.url()}});
  ASSERT_TRUE(other.ok) << other.error;
  EXPECT_EQ(other.value.size(), 2u);

  // The other commands have answered by now, so neither of them depended on this reply.
  release.set_value();
  const auto answer = bridge.wait_answer(waiting);
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value, "Hello");
}

// Covers three refusals at different stages: a missing argument, a malformed channel and an absent
// key. The texts are compared in full, so changing any wording breaks this test.
TEST(AiCommandsThroughTheBridge, CallsRefusedBeforeSendingReachNoServer) {
  FakeServer server(every_service);
  BridgeClient bridge({}, point_at(server));
  Json no_provider = chat_args(server, "ollama");
  no_provider.erase("provider");
  EXPECT_EQ(bridge.call("ai_chat", no_provider).error,
            "invalid args `provider` for command `ai_chat`: command ai_chat missing required key provider");

  Json bad_channel = chat_args(server, "ollama");
  bad_channel["onChunk"] = "chunks";
  EXPECT_EQ(bridge.call("ai_chat_stream", bad_channel).error,
            "invalid channel value `chunks`, expected a string in the `__CHANNEL__:ID` format");

  Json no_key = chat_args(server, "gemini");
  // A null key counts as absent, which prepare_chat rejects for Gemini before there is a request
  // to send.
  no_key["apiKey"] = nullptr;
  EXPECT_EQ(bridge.call("ai_chat", no_key).error, "Gemini API key required");
  // One check at the end covers all three calls, since the server records whatever reaches it.
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace orlumi::ai
