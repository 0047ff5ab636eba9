// The workspace commands answered by the real bridge, as the interface calls them.

#include <gtest/gtest.h>

#include "bridge_client.hpp"
#include "temp_folder.hpp"

namespace orlumi::workspace {

using json::Json;
using testing_support::BridgeAnswer;
using testing_support::BridgeClient;
using testing_support::TempFolder;

static std::string answered(const BridgeAnswer& answer) {
  return answer.ok ? json::to_text(answer.value) : "error: " + answer.error;
}

TEST(WorkspaceCommands, ListingSearchAndGraphAnswerTheirRecords) {
  TempFolder dir;
  dir.write("a.md", "---\ntags: [t]\n---\n# Title\nSee [[b]] #tag\n- [x] done\n");
  dir.write("b.md", "");
  BridgeClient bridge;

  const BridgeAnswer listed = bridge.call("list_vault", {{"root", dir.path()}});
  ASSERT_TRUE(listed.ok) << listed.error;
  ASSERT_EQ(listed.value.size(), 2U);
  Json first = listed.value[0];
  EXPECT_GT(first["modified"].get<double>(), 0.0);
  first["modified"] = 0;
  EXPECT_EQ(json::to_text(first), R"({"name":"a.md","path":")" + dir.path() +
                                      R"(/a.md","rel":"a.md","modified":0,"title":"Title","excerpt":"See [[b]] tag",)"
                                      R"("tags":["t"],"status":null,"pinned":false,"encrypted":false,"tasksDone":1,"tasksTotal":1})");

  EXPECT_EQ(answered(bridge.call("search_vault", {{"root", dir.path()}, {"query", "SEE"}})),
            R"([{"path":")" + dir.path() + R"(/a.md","rel":"a.md","title":"Title","line":5,"preview":"See [[b]] #tag","count":1}])");

  const BridgeAnswer graph = bridge.call("get_vault_graph", {{"root", dir.path()}});
  ASSERT_TRUE(graph.ok);
  EXPECT_EQ(json::to_text(graph.value["links"]), R"([{"source":"a","target":"b"},{"source":"a","target":"#tag"}])");
  for (const Json& node : graph.value["nodes"]) {
    if (node["id"] == "#tag") {
      EXPECT_EQ(json::to_text(node), R"({"id":"#tag","label":"#tag","kind":"tag","rel":"","degree":1})");
    }
  }
  EXPECT_EQ(answered(bridge.call("list_vault", {{"root", dir.at("missing")}})),
            "error: No such file or directory (os error 2)");
}

TEST(WorkspaceCommands, SaveDocumentDecodesBothEditFormsAndRefusesBadOnes) {
  TempFolder dir;
  const std::string note = dir.write("n.md", "on disk");
  BridgeClient bridge;
  const Json original = "hello world";
  EXPECT_EQ(answered(bridge.call("save_document", {{"path", note}, {"original", original},
                                                   {"edits", Json::parse(R"([{"start":6,"end":11,"replacement":"there","x":1}])")}})),
            "null");
  EXPECT_EQ(dir.read("n.md"), "hello there");
  EXPECT_EQ(answered(bridge.call("save_document",
                                 {{"path", note}, {"original", original}, {"edits", Json::parse(R"([[0,5,"HELLO"]])")}})),
            "null");
  EXPECT_EQ(dir.read("n.md"), "HELLO world");
  EXPECT_EQ(answered(bridge.call("save_document", {{"path", note}, {"original", "as loaded"}, {"edits", Json::array()}})),
            "null");
  EXPECT_EQ(dir.read("n.md"), "as loaded");

  for (const char* edits : {R"([[0,5]])", R"([[0,5,"a","b"]])", R"([{"start":0,"end":5}])", R"([[0,-1,"x"]])"}) {
    const BridgeAnswer refused =
        bridge.call("save_document", {{"path", note}, {"original", original}, {"edits", Json::parse(edits)}});
    EXPECT_FALSE(refused.ok) << edits;
    EXPECT_TRUE(refused.error.starts_with("invalid args `edits` for command `save_document`: ")) << refused.error;
  }
  EXPECT_EQ(answered(bridge.call("save_document", {{"original", original}})),
            "error: invalid args `path` for command `save_document`: command save_document missing required key path");
  EXPECT_EQ(answered(bridge.call("save_document",
                                 {{"path", note}, {"original", original}, {"edits", Json::parse(R"([[3,99,""]])")}})),
            "error: invalid edit 3..99: it runs past the end of the text (11 bytes)");
  EXPECT_EQ(dir.read("n.md"), "as loaded");
  EXPECT_FALSE(dir.exists("n.md.tmp"));
}

TEST(WorkspaceCommands, RawFileCommands) {
  TempFolder dir;
  BridgeClient bridge;
  EXPECT_EQ(answered(bridge.call("write_file", {{"path", dir.at("x/y/z.json")}, {"contents", "{}"}})), "null");
  EXPECT_EQ(dir.read("x/y/z.json"), "{}");
  EXPECT_EQ(answered(bridge.call("write_bytes", {{"path", dir.at("b.bin")}, {"bytes", {0, 255}}})), "null");
  EXPECT_EQ(answered(bridge.call("read_file_bytes", {{"path", dir.at("b.bin")}})), "[0,255]");
  EXPECT_EQ(answered(bridge.call("write_bytes", {{"path", dir.at("b.bin")}, {"bytes", Json::array()}})), "null");
  EXPECT_EQ(answered(bridge.call("read_file_bytes", {{"path", dir.at("b.bin")}})), "[]");
  EXPECT_EQ(answered(bridge.call("write_bytes", {{"path", dir.at("c.bin")}, {"bytes", {1, 256}}})),
            "error: invalid args `bytes` for command `write_bytes`: invalid value: integer `256`, expected u8");
  EXPECT_FALSE(dir.exists("c.bin"));

  dir.write("crlf.md", "\xEF\xBB\xBFline\r\n");
  EXPECT_EQ(bridge.call("load_document", {{"path", dir.at("crlf.md")}}).value, "\xEF\xBB\xBFline\r\n");
  EXPECT_EQ(answered(bridge.call("load_document", {{"path", nullptr}})),
            "error: invalid args `path` for command `load_document`: invalid type: null, expected a string");
  dir.write("bytes.md", "\xFF");
  EXPECT_EQ(answered(bridge.call("load_document", {{"path", dir.at("bytes.md")}})),
            "error: stream did not contain valid UTF-8");
}

TEST(WorkspaceCommands, DailyNoteAndMetadata) {
  TempFolder dir;
  BridgeClient bridge;
  EXPECT_EQ(answered(bridge.call("get_or_create_daily_note",
                                 {{"root", dir.path()}, {"date", "2026-03-14"}, {"folder", ""}, {"template", "# Day\n"}})),
            R"("Daily/2026-03-14.md")");
  EXPECT_EQ(answered(bridge.call("get_or_create_daily_note",
                                 {{"root", dir.path()}, {"date", "x"}, {"folder", ""}, {"template", ""}})),
            "error: invalid date");

  const std::string note = dir.write("a.md", "# A\n");
  EXPECT_EQ(answered(bridge.call("set_note_meta", {{"path", note}, {"tags", {"x", "y"}}, {"pinned", false}})),
            R"({"tags":["x","y"],"status":null,"pinned":false})");
  EXPECT_EQ(dir.read("a.md"), "---\ntags: [x, y]\n---\n\n# A\n");
  EXPECT_EQ(answered(bridge.call("set_note_meta",
                                 {{"path", note}, {"tags", Json::array()}, {"status", nullptr}, {"pinned", false}})),
            R"({"tags":[],"status":null,"pinned":false})");
  EXPECT_EQ(dir.read("a.md"), "---\n---\n\n# A\n");
  EXPECT_EQ(answered(bridge.call("set_note_meta",
                                 {{"path", note}, {"tags", Json::array()}, {"status", ""}, {"pinned", "true"}})),
            "error: invalid args `pinned` for command `set_note_meta`: invalid type: string \"true\", expected a boolean");
}

}  // namespace orlumi::workspace
