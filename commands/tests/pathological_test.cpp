// Inputs that once took time growing with the square of their size, or
// recursed once per level of nesting, sent as requests through the
// dispatcher. Each row runs as a test of its own under CTest's time limit
// (TIMEOUT in CMakeLists.txt): the inputs are large enough that the old
// quadratic or recursive code runs for minutes (or overflows the stack),
// while today's code answers within a second or two even in the sanitized
// debug build. A regression fails here, not only in a benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "fake_server.hpp"
#include "local_services.hpp"
#include "orlumi/commands/dispatcher.hpp"
#include "orlumi/commands/request.hpp"
#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::commands {
namespace {

using json::Json;
using testing_support::FakeServer;
using testing_support::Reply;
using testing_support::TempFolder;

/// One pathological input: the request line (writing any file it names
/// below the row's folder first), the pattern its answer must match ("ok "
/// and the value as JSON, or "error " and the text; "*" stands for any run of
/// bytes), and for the AI rows the answer of the language-model service.
struct Row {
  const char* name;
  std::function<std::string(const TempFolder& folder)> request;
  std::string expected;
  std::function<Reply()> service = nullptr;
};

std::string repeat(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

/// A request of `command` whose one argument `key` is `text`.
std::string request(std::string_view command, std::string_view key, const std::string& text) {
  return json::to_text(Json{{"cmd", command}, {"args", {{key, text}}}});
}

std::string request(std::string_view command, const Json& args) {
  return json::to_text(Json{{"cmd", command}, {"args", args}});
}

/// JSON nested `depth` levels deep: objects of two keys, the second holding the next level.
std::string nested_objects(std::size_t depth) {
  return repeat(R"({"k":1,"v":)", depth) + "0" + std::string(depth, '}');
}

/// Whether `text` matches `pattern`, where "*" matches any run of bytes.
bool matches(std::string_view text, std::string_view pattern) {
  std::size_t star = pattern.find('*');
  if (star == std::string_view::npos) {
    return text == pattern;
  }
  if (!text.starts_with(pattern.substr(0, star))) {
    return false;
  }
  text.remove_prefix(star);
  pattern.remove_prefix(star + 1);
  // Each later piece is found at its first place; the last one must end the text.
  while (true) {
    star = pattern.find('*');
    const std::string_view piece = pattern.substr(0, star);
    if (star == std::string_view::npos) {
      return text.size() >= piece.size() && text.ends_with(piece);
    }
    const std::size_t at = text.find(piece);
    if (at == std::string_view::npos) {
      return false;
    }
    text.remove_prefix(at + piece.size());
    pattern.remove_prefix(star + 1);
  }
}

constexpr std::size_t kLine = 200'000;  // bytes of a pasted line
constexpr std::size_t kDeep = 20'000;   // levels of nesting

std::string line_of(char opener, char closer) { return "x" + std::string(kLine, opener) + closer; }

/// Openers sharing one "](" whose destination opens an angle bracket, after
/// many spaces, and never closes it.
std::string unclosed_angle_destination() {
  return "x" + std::string(kLine / 2, '[') + "](" + std::string(kLine / 4, ' ') + "<" + std::string(kLine / 4, 'a');
}

/// A service answer nested `kDeep` levels deep.
Reply deep_service_answer(int status) {
  return Reply::body(status, repeat(R"({"b":[)", kDeep) + "1" + repeat(R"(],"a":0})", kDeep));
}

const Json kChat = {{"provider", "ollama"}, {"model", "m"}, {"messages", Json::array()}};

const Row kRows[] = {
    // Every "[" before a shared "]" looked its long reference label up again.
    {"BracketsSharingOneCloserRender",
     [](const TempFolder&) { return request("render_fragment", "text", line_of('[', ']')); },
     R"(ok "<p>x[[[*[[[]</p>\n")"},
    {"BracketsSharingOneCloserAnalyze",
     [](const TempFolder&) { return request("analyze", "source", line_of('[', ']')); },
     R"(ok {"blocks":[{"kind":"Paragraph","start":0,"end":200002,"html":"<p>x[[[*[]</p>\n"}],"diagnostics":[],"outline":[]})"},
    {"BracketsSharingOneCloserDocx",
     [](const TempFolder& folder) {
       return request("export_docx", {{"path", folder.at("a.docx")}, {"source", line_of('[', ']')}});
     },
     "ok null"},
    // Every "<" before a shared ">" tested the text up to it again.
    {"AnglesSharingOneCloserRender",
     [](const TempFolder&) { return request("render_fragment", "text", line_of('<', '>')); },
     R"(ok "<p>x&lt;&lt;*&lt;&gt;</p>\n")"},
    {"AnglesSharingOneCloserAnalyze", [](const TempFolder&) { return request("analyze", "source", line_of('<', '>')); },
     R"(ok {"blocks":[{"kind":"Paragraph",*"html":"<p>x&lt;&lt;*&lt;&gt;</p>\n"}],"diagnostics":[],"outline":[]})"},
    {"AnglesSharingOneCloserDocx",
     [](const TempFolder& folder) {
       return request("export_docx", {{"path", folder.at("a.docx")}, {"source", line_of('<', '>')}});
     },
     "ok null"},
    // Wiki links opened again and again before one closer.
    {"WikiLinksSharingOneCloserAnalyze",
     [](const TempFolder&) { return request("analyze", "source", repeat("[[", kLine / 2) + "a]]"); },
     R"(ok {"blocks":[{"kind":"Paragraph",*"html":"<p>[[[[*[[a]]</p>\n"}],"diagnostics":[],"outline":[]})"},
    {"WikiLinksSharingOneCloserGraph",
     [](const TempFolder& folder) {
       folder.write("a.md", repeat("[[", kLine / 2) + "a]]");
       return request("get_vault_graph", {{"root", folder.path()}});
     },
     R"(ok {"nodes":[{"id":"a","label":"a","kind":"note","rel":"a.md","degree":0}],"links":[]})"},
    // Openers of emphasis, code spans and link destinations that never close.
    {"UnmatchedEmphasis",
     [](const TempFolder&) { return request("render_fragment", "text", repeat("*a ", kLine / 3)); },
     R"(ok "<p><em>a </em>a <em>a </em>*</em>a</p>\n")"},
    {"EmphasisRunsAroundOneLetter",
     [](const TempFolder&) {
       return request("render_fragment", "text", std::string(kDeep, '*') + "a" + std::string(kDeep, '*'));
     },
     R"(ok "<p><strong></strong>*</strong></p>\n")"},
    {"CodeSpanRunsOfEveryLength",
     [](const TempFolder&) {
       std::string text;
       for (std::size_t i = 1; i < 700; ++i) {
         text += std::string(i, '`') + "a";
       }
       return request("render_fragment", "text", text);
     },
     R"(ok "<p><code>a</code><code>a</code>*</code>a</p>\n")"},
    {"LinkDestinationParentheses",
     [](const TempFolder&) {
       return request("render_fragment", "text",
                      "[a](" + std::string(kLine / 2, '(') + std::string(kLine / 2, ')') + ")");
     },
     R"(ok "<p><a href=\"((((*)))))</p>\n")"},
    // Every "[" before a shared "](" read the destination in angle brackets
    // after it again: brackets that never close, behind a long run of spaces,
    // and brackets that close with no ")" after them.
    {"UnclosedAngleDestinationRender",
     [](const TempFolder&) { return request("render_fragment", "text", unclosed_angle_destination()); },
     R"(ok "<p>x[[[*[](   *   &lt;aaa*aaa</p>\n")"},
    {"UnclosedAngleDestinationAnalyze",
     [](const TempFolder&) { return request("analyze", "source", unclosed_angle_destination()); },
     R"(ok {"blocks":[{"kind":"Paragraph",*"html":"<p>x[[[*[](   *   &lt;aaa*aaa</p>\n"}],"diagnostics":[],"outline":[]})"},
    {"UnclosedAngleDestinationDocx",
     [](const TempFolder& folder) {
       return request("export_docx", {{"path", folder.at("a.docx")}, {"source", unclosed_angle_destination()}});
     },
     "ok null"},
    {"AngleDestinationWithoutParenthesisRender",
     [](const TempFolder&) {
       return request("render_fragment", "text", "x" + std::string(kLine / 2, '[') + "](<" + std::string(kLine / 2, 'a') + ">");
     },
     R"(ok "<p>x[[[*[](&lt;aaa*aaa&gt;</p>\n")"},
    // Deep nesting of blocks.
    {"DeepQuotesRender",
     [](const TempFolder&) { return request("render_fragment", "text", std::string(kDeep, '>') + " a"); },
     R"(ok "<blockquote>\n<blockquote>\n*<p>&gt;&gt;*&gt; a</p>\n</blockquote>\n*</blockquote>\n")"},
    {"DeepQuotesAnalyze",
     [](const TempFolder&) { return request("analyze", "source", std::string(kDeep, '>') + " a"); },
     R"(ok {"blocks":[{"kind":"Paragraph","start":0,"end":20002,"html":"<blockquote>\n*</blockquote>\n"}],"diagnostics":[],"outline":[]})"},
    {"DeepQuotesDocx",
     [](const TempFolder& folder) {
       return request("export_docx", {{"path", folder.at("a.docx")}, {"source", std::string(kDeep, '>') + " a"}});
     },
     "ok null"},
    {"DeepListsRender", [](const TempFolder&) { return request("render_fragment", "text", repeat("- ", kDeep) + "a"); },
     R"(ok "<ul>\n<li>- - - *- - a</li>\n</ul>\n")"},
    {"DeepListsAnalyze", [](const TempFolder&) { return request("analyze", "source", repeat("- ", kDeep) + "a"); },
     R"(ok {"blocks":[{"kind":"ListItem","start":0,"end":40001,"html":"<ul>\n<li>- - *- a</li>\n</ul>\n"}],"diagnostics":[],"outline":[]})"},
    {"DeepListsDocx",
     [](const TempFolder& folder) {
       return request("export_docx", {{"path", folder.at("a.docx")}, {"source", repeat("- ", kDeep) + "a"}});
     },
     "ok null"},
    // Very long lines: a pasted megabyte without a line break, and a table row of 50,000 cells.
    {"LongLineRender", [](const TempFolder&) { return request("render_fragment", "text", repeat("word ", kLine)); },
     R"(ok "<p>word word *word word</p>\n")"},
    {"LongLineAnalyze", [](const TempFolder&) { return request("analyze", "source", repeat("word ", kLine)); },
     R"(ok {"blocks":[{"kind":"Paragraph","start":0,"end":1000000,"html":"<p>word *word</p>\n"}],"diagnostics":[],"outline":[]})"},
    {"LongLineSearch",
     [](const TempFolder& folder) {
       folder.write("a.md", repeat("word ", kLine));
       return request("search_vault", {{"root", folder.path()}, {"query", "wo"}});
     },
     R"(ok [{"path":"*/a.md","rel":"a.md","title":"a","line":1,"preview":"word word *word ","count":1}])"},
    {"WideTableRow",
     [](const TempFolder&) {
       return request("render_fragment", "text",
                      repeat("|a", 50'000) + "|\n" + repeat("|-", 50'000) + "|\n" + repeat("|b", 50'000) + "|\n");
     },
     R"(ok "<table>\n<thead><tr><th>a</th>*<td>b</td></tr>\n</tbody>\n</table>\n")"},
    {"LongFrontMatterList",
     [](const TempFolder& folder) {
       folder.write("a.md", "---\ntags: [" + repeat("t,", kLine) + "]\n---\n");
       return request("list_vault", {{"root", folder.path()}});
     },
     R"(ok [{"name":"a.md",*"tags":["[t","t",*"t"],"status":null,"pinned":false,"encrypted":false,"tasksDone":0,"tasksTotal":0}])"},
    {"DeepFrontMatterList",
     [](const TempFolder&) {
       return request("analyze", "source", "---\ntags: " + std::string(kDeep, '[') + "\n---\n");
     },
     R"(ok {"blocks":[{"kind":"FrontMatter","start":0,"end":20015,"html":""}],"diagnostics":[],"outline":[]})"},
    // Deeply nested JSON overflowed the stack when it was read (requests,
    // settings, vault manifests) or quoted (the AI services' answers).
    {"DeepRequestObjects",
     [](const TempFolder&) { return R"({"cmd":"analyze","args":{"source":"x","pad":)" + nested_objects(kDeep) + "}}"; },
     "error invalid request: recursion limit exceeded at line 1 column *"},
    {"DeepRequestArrays",
     [](const TempFolder&) {
       return R"({"cmd":"analyze","args":{"source":"x","pad":)" + std::string(kDeep, '[') + std::string(kDeep, ']') +
              "}}";
     },
     "error invalid request: recursion limit exceeded at line 1 column *"},
    {"DeepWorkspaceConfig",
     [](const TempFolder& folder) {
       folder.write(".orlumi/config.json", nested_objects(kDeep));
       return request("load_workspace_config", {{"root", folder.path()}});
     },
     R"(ok {"tagColors":{},"editor":{*}})"},
    {"DeepKeymap",
     [](const TempFolder& folder) {
       folder.write(".orlumi/keymap.json", nested_objects(kDeep));
       return request("load_keymap", {{"root", folder.path()}});
     },
     "ok {}"},
    {"DeepVaultManifest",
     [](const TempFolder& folder) {
       folder.write(".orlumi/vault.json", nested_objects(kDeep));
       return request("vault_unlock", {{"root", folder.path()}, {"passphrase", "p"}});
     },
     "error json error: recursion limit exceeded at line 1 column *"},
    {"DeepLegacyManifest",
     [](const TempFolder& folder) {
       folder.write(".orlumi/kelvo/vault.json", nested_objects(kDeep));
       return request("vault_migrate", {{"root", folder.path()}, {"passphrase", "p"}});
     },
     "error json error: recursion limit exceeded at line 1 column *"},
    {"DeepAiErrorAnswer", [](const TempFolder&) { return request("ai_chat", kChat); },
     R"(error Ollama error 500 Internal Server Error: {"a":0,"b":[{"a":0,"b":[*1]}*]}]})",
     [] { return deep_service_answer(500); }},
    {"DeepAiChatAnswer", [](const TempFolder&) { return request("ai_chat", kChat); }, R"(ok "")",
     [] { return deep_service_answer(200); }},
    {"DeepAiModelsAnswer", [](const TempFolder&) { return request("ai_ollama_models", Json::object()); }, "ok []",
     [] { return deep_service_answer(200); }},
    {"DeepAiStreamLine",
     [](const TempFolder&) {
       Json args = kChat;
       args["onChunk"] = "__CHANNEL__:1";
       return request("ai_chat_stream", args);
     },
     "ok null",
     [] {
       return Reply::body(
           200,
           R"({"x":)" + std::string(kDeep, '[') + std::string(kDeep, ']') + R"(,"message":{"content":"deep"}})" + "\n",
           "application/x-ndjson");
     }},
};

std::string answer_of(const std::string& text, const ai::ServiceAddresses& services) {
  auto parsed = parse_request(text);
  if (!parsed) {
    return "error invalid request: " + parsed.error();
  }
  AppStates states;
  Runtime runtime([](std::uint32_t, const Json&) {}, services);
  std::promise<std::string> answered;
  Call call{(*parsed)["cmd"].get<std::string>(), std::move((*parsed)["args"]), [&](bool ok, Json value) {
              answered.set_value(ok ? "ok " + json::to_text(value) : "error " + value.get<std::string>());
            }};
  EXPECT_TRUE(invoke_handler(states, runtime, std::move(call)));
  return answered.get_future().get();
}

class Pathological : public testing::TestWithParam<Row> {};

TEST_P(Pathological, AnswersInTime) {
  const Row& row = GetParam();
  TempFolder folder;
  std::optional<FakeServer> service;
  ai::ServiceAddresses services;
  if (row.service) {
    service.emplace(row.service());
    services = ai::local_services(*service);
  }
  const std::string text = row.request(folder);
  const auto start = std::chrono::steady_clock::now();
  const std::string answer = answer_of(text, services);
  const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("%s: %lld ms\n", row.name, static_cast<long long>(taken.count()));
  EXPECT_TRUE(matches(answer, row.expected))
      << answer.substr(0, 200) << " ... " << answer.substr(answer.size() - std::min<std::size_t>(answer.size(), 200));
}

INSTANTIATE_TEST_SUITE_P(Rows, Pathological, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace orlumi::commands
