/*
 * Runs ai_chat against a scripted server on the loopback address and checks both directions: the
 * exact request a provider name leads to, and the reply or error text made from the answer. Most
 * tests are tables whose rows become a ChatRequest, sent either to a FakeServer or to an address
 * that refuses connections. The result converts to true when it holds a reply; otherwise error()
 * holds the text shown to the user. The two tests without a table cover an extremely deep error
 * answer and a TLS server with a self-signed certificate, for which the openssl command must be
 * installed.
 */
#include "orlumi/ai/chat.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fake_server.hpp"
#include "local_services.hpp"

namespace orlumi::ai {

using json::Json;
using testing_support::FakeServer;
using testing_support::RecordedRequest;
using testing_support::refused_url;
using testing_support::Reply;

// The third message has the role "system" inside the conversation. The ollama row expects it to
// stay "system", while the gemini row expects "assistant" to become "model" and this one to become
// "user".
static const std::vector<ChatMsg> kConversation{{"user", "hi"}, {"assistant", "yo"}, {"system", "odd"}};

struct RequestCase {
  const char* name;
  ChatRequest request;  // a `base_url` of "@" stands for the server's address
  const char* target;
  std::vector<std::pair<std::string, std::string>> headers;  // expected, in this order
  // Names must be lower-case, because the recorded names are and the lookup compares them exactly.
  std::vector<std::string> absent_headers;
  // Compared as text, so the keys of an object must stand in alphabetical order here, for example
  // "messages", "model", "stream".
  const char* body;  // exact text
};

TEST(AiChat, EachProviderSendsItsOwnRequest) {
  // An empty key is not treated alike: ollama drops the authorization header, openai still sends
  // "Bearer " and claude sends an empty x-api-key. An empty system prompt is left out, but a blank
  // one, " ", is sent. Trailing slashes on the base vanish, so "@///" still gives /api/chat, and
  // "@/v2/" gives /v2/chat/completions. The claude and gemini rows with the base "ignored" must
  // still reach the server, which shows that these two take their address from the services
  // argument.
  const std::vector<RequestCase> cases{
      {"ollama with a system prompt and a key",
       {"ollama", "llama3", "@", "k", "be brief", kConversation},
       "/api/chat",
       {{"authorization", "Bearer k"}, {"content-type", "application/json"}},
       {},
       R"({"messages":[{"content":"be brief","role":"system"},{"content":"hi","role":"user"},)"
       R"({"content":"yo","role":"assistant"},{"content":"odd","role":"system"}],"model":"llama3","stream":false})"},
      {"ollama with an empty system, an empty key and trailing slashes",
       {"ollama", "m", "@///", "", "", {{"user", "hi"}}},
       "/api/chat",
       {{"content-type", "application/json"}},
       {"authorization"},
       R"({"messages":[{"content":"hi","role":"user"}],"model":"m","stream":false})"},
      {"ollama without a key",
       {"ollama", "m", "@", std::nullopt, std::nullopt, {}},
       "/api/chat",
       {},
       {"authorization"},
       R"({"messages":[],"model":"m","stream":false})"},
      {"claude with a blank system prompt",
       {"claude", "claude-x", "ignored", "sk-ant", " ", {{"user", "hi"}, {"assistant", "yo"}}},
       "/v1/messages",
       {{"x-api-key", "sk-ant"}, {"anthropic-version", "2023-06-01"}, {"content-type", "application/json"}},
       {"authorization"},
       R"({"max_tokens":4096,"messages":[{"content":"hi","role":"user"},{"content":"yo","role":"assistant"}],)"
       R"("model":"claude-x","system":" "})"},
      {"claude with an empty key and no system prompt",
       {"claude", "c", std::nullopt, "", "", {{"system", "s"}}},
       "/v1/messages",
       {{"x-api-key", ""}},
       {},
       R"({"max_tokens":4096,"messages":[{"content":"s","role":"system"}],"model":"c"})"},
      {"claude with a blank key still sends the header",
       {"claude", "c", std::nullopt, " \t", std::nullopt, {}},
       "/v1/messages",
       {{"x-api-key", ""}, {"anthropic-version", "2023-06-01"}},
       {},
       R"({"max_tokens":4096,"messages":[],"model":"c"})"},
      {"openai with an empty key and a base below a path",
       {"openai", "gpt", "@/v2/", "", "sys", {{"user", "hi"}}},
       "/v2/chat/completions",
       {{"authorization", "Bearer "}, {"content-type", "application/json"}},
       {},
       R"({"messages":[{"content":"sys","role":"system"},{"content":"hi","role":"user"}],"model":"gpt"})"},
      {"openai-compat without a base goes to the v1 root",
       {"openai-compat", "local", std::nullopt, "k", std::nullopt, {{"user", "hi"}}},
       "/v1/chat/completions",
       {{"authorization", "Bearer k"}},
       {},
       R"({"messages":[{"content":"hi","role":"user"}],"model":"local"})"},
      {"gemini maps roles and sends the key in the query",
       {"gemini", "gemini-pro", "ignored", "G-KEY", "be kind", kConversation},
       "/v1beta/models/gemini-pro:generateContent?key=G-KEY",
       {{"content-type", "application/json"}},
       {"authorization", "x-api-key"},
       R"({"contents":[{"parts":[{"text":"hi"}],"role":"user"},{"parts":[{"text":"yo"}],"role":"model"},)"
       R"({"parts":[{"text":"odd"}],"role":"user"}],"systemInstruction":{"parts":[{"text":"be kind"}]}})"},
      {"gemini with an empty key and no system prompt",
       {"gemini", "g", std::nullopt, "", "", {{"Assistant", "x"}}},
       "/v1beta/models/g:generateContent?key=",
       {},
       {},
       R"({"contents":[{"parts":[{"text":"x"}],"role":"user"}]})"},
  };
  for (const RequestCase& row : cases) {
    SCOPED_TRACE(row.name);
    FakeServer server(Reply::json(200, Json::object()));
    // The row is const and the server's port is known only once it runs, so the address is filled
    // into a copy.
    ChatRequest request = row.request;
    if (request.base_url && request.base_url->starts_with("@")) {
      request.base_url = server.url() + request.base_url->substr(1);
    }
    auto reply = ai_chat(request, local_services(server));
    ASSERT_TRUE(reply) << reply.error();
    // The server answered {}, so an answer without the expected fields counts as an empty reply,
    // not as an error.
    EXPECT_EQ(*reply, "");
    const auto requests = server.requests();
    // Exactly one request may go out per call. The check has to stop the test, since the next line
    // reads the first element.
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& sent = requests[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, row.target);
    EXPECT_EQ(sent.body, row.body);
    // Keeps the received headers that the row names, in order of arrival, so headers the HTTP
    // client adds by itself do not matter. Comparing the lists then checks values and relative
    // order, and a header sent twice shows up as an extra entry.
    std::vector<std::pair<std::string, std::string>> in_order;
    for (const auto& header : sent.headers) {
      for (const auto& wanted : row.headers) {
        if (header.first == wanted.first) {
          in_order.push_back(header);
        }
      }
    }
    EXPECT_EQ(in_order, row.headers);
    for (const std::string& absent : row.absent_headers) {
      // A header sent with an empty value still counts as present, so this fails unless the header
      // is missing altogether.
      EXPECT_FALSE(sent.header(absent)) << absent;
    }
  }
}

// Text is gathered leniently. For claude, blocks count when their type is "text" and their text is
// a string, so "a", a tool_use block, "b" and the number 7 give "ab". Gemini parts without text
// are skipped, openai uses the first choice, and a field of the wrong type or an empty list gives
// an empty reply.
TEST(AiChat, RepliesAreExtractedFromEachProvidersAnswer) {
  const struct {
    const char* provider;
    const char* answer;
    const char* reply;
  } cases[] = {
      {"ollama", R"({"message":{"role":"assistant","content":"hello"},"done":true})", "hello"},
      {"ollama", R"({"message":{"content":5}})", ""},
      {"claude",
       R"({"content":[{"type":"text","text":"a"},{"type":"tool_use","text":"no"},{"type":"text","text":"b"},)"
       R"({"type":"text","text":7}]})",
       "ab"},
      {"claude", R"({"content":[{"type":"tool_use","id":"x"}]})", ""},
      {"openai", R"({"choices":[{"message":{"content":"first"}},{"message":{"content":"second"}}]})", "first"},
      {"openai-compat", R"({"choices":[]})", ""},
      {"gemini", R"({"candidates":[{"content":{"parts":[{"text":"a"},{"inlineData":{}},{"text":"b"}]}}]})", "ab"},
      {"gemini", R"("just a string")", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.provider) + " " + row.answer);
    // Reply::body sends the text as written, so the answer reaches the client without passing
    // through the JSON writer.
    FakeServer server(Reply::body(200, row.answer));
    auto reply =
        ai_chat({row.provider, "m", server.url(), "k", std::nullopt, {{"user", "hi"}}}, local_services(server));
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(*reply, row.reply);
  }
}

// The server's status line says "Scripted", so "Unauthorized" or "Not Found" can only come from
// the number. A string at error.message is quoted alone; otherwise the whole answer is written out
// again with sorted keys, so {"error":...,"b":1,"a":2} comes back as a, b, error. A 302 is
// reported like other failures. An answer that is not complete, valid JSON gives "unexpected
// response", whatever its status.
TEST(AiChat, ErrorAnswersCarryTheStandardStatusAndTheServicesMessage) {
  const struct {
    const char* provider;
    Reply answer;
    const char* error;  // exact, or the start of the text when it ends in "..."
  } cases[] = {
      {"claude", Reply::body(401, R"({"type":"error","error":{"type":"auth","message":"invalid x-api-key"}})"),
       "Claude error 401 Unauthorized: invalid x-api-key"},
      {"ollama", Reply::body(404, R"({"error":"model 'x' not found"})"),
       R"(Ollama error 404 Not Found: {"error":"model 'x' not found"})"},
      {"openai-compat", Reply::body(429, R"({"error":{"message":5},"b":1,"a":2})"),
       R"(OpenAI error 429 Too Many Requests: {"a":2,"b":1,"error":{"message":5}})"},
      {"openai", Reply::body(500, R"({"error":"flat"})"),
       R"(OpenAI error 500 Internal Server Error: {"error":"flat"})"},
      {"gemini", Reply::body(499, R"({"error":{"message":"odd code"}})"),
       "Gemini error 499 <unknown status code>: odd code"},
      {"gemini", Reply::body(302, R"({"moved":true})"), R"(Gemini error 302 Found: {"moved":true})"},
      {"claude", Reply::body(502, "<html>Bad gateway</html>", "text/html"),
       "Claude returned an unexpected response: ..."},
      {"openai", Reply::body(200, ""), "OpenAI returned an unexpected response: ..."},
      {"gemini", Reply::body(200, R"({"candidates":[]} trailing)"), "Gemini returned an unexpected response: ..."},
      {"ollama", Reply::cut_short(200, R"({"message":{"content":"par)"), "Ollama returned an unexpected response: ..."},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.error);
    FakeServer server(row.answer);
    auto reply =
        ai_chat({row.provider, "m", server.url(), "k", std::nullopt, {{"user", "hi"}}}, local_services(server));
    ASSERT_FALSE(reply);
    const std::string_view expected = row.error;
    // The last three characters are cut off and the rest must be a prefix, because the parser's
    // own description follows and its wording is left open.
    if (expected.ends_with("...")) {
      EXPECT_TRUE(reply.error().starts_with(expected.substr(0, expected.size() - 3))) << reply.error();
      EXPECT_GT(reply.error().size(), expected.size() - 3) << "the reader's description follows";
      // The HTML answer with status 502 must be reported as unreadable, not as "error 502".
      EXPECT_EQ(reply.error().find(" error 5"), std::string::npos) << reply.error();
    } else {
      EXPECT_EQ(reply.error(), expected);
    }
  }
}

// A server's error answer is quoted whole; however deep it nests, quoting it
// must not take the program down.
TEST(AiChat, ADeeplyNestedErrorAnswerIsQuotedWhole) {
  // Each round opens an object and an array, so the answer nests 40000 levels deep. Code that
  // recursed once per level while parsing, writing or freeing it would need as many stack frames.
  constexpr int kDepth = 20000;
  std::string answer;
  std::string quoted;
  for (int i = 0; i < kDepth; ++i) {
    // The answer puts "b" before "a" and the quoted text puts "a" first, since keys are sorted on
    // output. With a depth of 1, {"b":[1],"a":0} is expected back as {"a":0,"b":[1]}.
    answer += R"({"b":[)";
    quoted += R"({"a":0,"b":[)";
  }
  answer += "1";
  quoted += "1";
  for (int i = 0; i < kDepth; ++i) {
    answer += R"(],"a":0})";
    quoted += "]}";
  }
  FakeServer server(Reply::body(500, answer));
  auto reply = ai_chat({"ollama", "m", server.url(), std::nullopt, std::nullopt, {}}, local_services(server));
  ASSERT_FALSE(reply);
  // The expected text is over 280000 characters long. EXPECT_EQ would print both strings on
  // failure; this form prints neither.
  EXPECT_TRUE(reply.error() == "Ollama error 500 Internal Server Error: " + quoted);
}

TEST(AiChat, RequestsThatCannotBeSentNameTheServiceButNeverTheUrl) {
  const std::string refused = refused_url();
  // The same refused address fills all four places, so a provider that falls back to its default
  // address cannot reach a real service.
  const ServiceAddresses nowhere{refused, refused, refused, refused};
  // Ollama's message names the address exactly as the caller gave it, including the trailing "//",
  // or the default when none was given. The other providers name just the service. The reasons,
  // such as "Couldn't connect to server", are libcurl's standard wording.
  const struct {
    ChatRequest request;
    std::string error;
  } cases[] = {
      {{"ollama", "m", refused + "//", std::nullopt, std::nullopt, {}},
       "Ollama request failed (is it running on " + refused + "//?): Couldn't connect to server"},
      {{"ollama", "m", std::nullopt, std::nullopt, std::nullopt, {}},
       "Ollama request failed (is it running on " + refused + "?): Couldn't connect to server"},
      {{"claude", "m", std::nullopt, "sk-secret", std::nullopt, {}},
       "Claude request failed: Couldn't connect to server"},
      {{"openai-compat", "m", refused, "k", std::nullopt, {}}, "OpenAI request failed: Couldn't connect to server"},
      {{"gemini", "m", std::nullopt, "G-SECRET", std::nullopt, {}},
       "Gemini request failed: Couldn't connect to server"},
      {{"openai", "m", "", "k", std::nullopt, {}}, "OpenAI request failed: ..."},
      // Only http and https are spoken, whatever the address names.
      {{"ollama", "m", "file:///etc/passwd", std::nullopt, std::nullopt, {}},
       "Ollama request failed (is it running on file:///etc/passwd?): Unsupported protocol"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.error);
    auto reply = ai_chat(row.request, nowhere);
    ASSERT_FALSE(reply);
    if (row.error.ends_with("...")) {
      EXPECT_TRUE(reply.error().starts_with(row.error.substr(0, row.error.size() - 3))) << reply.error();
    } else {
      EXPECT_EQ(reply.error(), row.error);
    }
    // Gemini's key travels in the query string, so an error that quoted the request's URL would
    // reveal G-SECRET and the /v1beta path.
    EXPECT_EQ(reply.error().find("SECRET"), std::string::npos);
    EXPECT_EQ(reply.error().find("/v1beta"), std::string::npos);
  }
}

// Provider names are case-sensitive, so "Ollama" is unknown. For claude, openai, openai-compat and
// gemini an absent key is an error, unlike an empty key, which the request test expects to be
// sent. A key containing "\r\n" would end its header line and start another, so it is refused.
TEST(AiChat, ProviderAndKeyAreCheckedBeforeAnyTraffic) {
  const struct {
    ChatRequest request;
    const char* error;
  } cases[] = {
      {{"Ollama", "m", "@", std::nullopt, std::nullopt, {}}, "Unknown AI provider: Ollama"},
      {{"", "m", "@", "k", std::nullopt, {}}, "Unknown AI provider: "},
      {{"claude", "m", "@", std::nullopt, std::nullopt, {}}, "Claude API key required"},
      {{"openai", "m", "@", std::nullopt, std::nullopt, {}}, "API key required"},
      {{"openai-compat", "m", "@", std::nullopt, std::nullopt, {}}, "API key required"},
      {{"gemini", "m", "@", std::nullopt, std::nullopt, {}}, "Gemini API key required"},
      // A key that would smuggle in a header of its own is never sent.
      {{"claude", "m", "@", "k\r\nx-injected: 1", std::nullopt, {}}, "Claude request failed: invalid header value"},
  };
  // One server serves the whole table, so the final check covers every row at once.
  FakeServer server(Reply::json(200, Json::object()));
  for (const auto& row : cases) {
    SCOPED_TRACE(row.error);
    ChatRequest request = row.request;
    // Replaces the base in each row, so the "@" above is just a placeholder.
    request.base_url = server.url();
    auto reply = ai_chat(request, local_services(server));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), row.error);
  }
  // The server records a request before it answers, so a call that had received an answer would
  // have left an entry here.
  EXPECT_TRUE(server.requests().empty());
}

// A TLS server with a certificate no public root vouches for: the client must
// refuse it before anything is sent.
TEST(AiChat, ServerCertificatesAreVerified) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "orlumi-ai-tls";
  std::filesystem::create_directories(folder);
  const std::string key = (folder / "key.pem").string();
  const std::string certificate = (folder / "certificate.pem").string();
  // Makes a self-signed certificate valid for one day. With -nodes the key is stored without a
  // passphrase, so the server below can start without asking for one.
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout '" + key +
                         "' -out '" + certificate + "' 2>/dev/null")
                            .c_str()),
            0);
  // Port 0 lets the system choose a free port. The server exits after one connection, and timeout
  // ends it after 60 seconds if none comes, so pclose cannot wait forever.
  FILE* server = popen(("timeout 60 openssl s_server -accept 127.0.0.1:0 -naccept 1 -www -cert '" + certificate +
                        "' -key '" + key + "' 2>&1")
                           .c_str(),
                       "r");
  ASSERT_NE(server, nullptr);
  std::string port;
  char line[256];
  while (port.empty() && std::fgets(line, sizeof line, server) != nullptr) {
    const std::string_view text(line);
    if (text.starts_with("ACCEPT ")) {
      port = std::string(text.substr(text.rfind(':') + 1));
      port.erase(port.find_last_not_of(" \r\n") + 1);
    }
  }
  ASSERT_FALSE(port.empty());
  const std::string address = "https://127.0.0.1:" + port;
  // Claude takes its address from the services argument, so the TLS address is passed there, in
  // all four places.
  auto reply = ai_chat({"claude", "m", std::nullopt, "k", std::nullopt, {}}, {address, address, address, address});
  pclose(server);
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "Claude request failed: SSL peer certificate or SSH remote key was not OK");
}

}  // namespace orlumi::ai
