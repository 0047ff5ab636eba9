// The workspace commands answered by the real bridge, as the interface calls them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <vector>

#include "orlumi/testing/bridge_client.hpp"
#include "orlumi/testing/kill_loop.hpp"
#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::workspace {

using json::Json;
using testing_support::BridgeAnswer;
using testing_support::BridgeClient;
using testing_support::TempFolder;

// Puts results and failures into one string, so a single comparison covers both. A string result
// keeps its JSON quotes, and a command with nothing to return reads as `null`.
static std::string answered(const BridgeAnswer& answer) {
  return answer.ok ? json::to_text(answer.value) : "error: " + answer.error;
}

// One note with front matter, a link, a tag and a finished task feeds all three commands, so their
// records can be checked against the same text. The empty `b.md` gives the link a real target.
TEST(WorkspaceCommands, ListingSearchAndGraphAnswerTheirRecords) {
  TempFolder dir;
  dir.write("a.md", "---\ntags: [t]\n---\n# Title\nSee [[b]] #tag\n- [x] done\n");
  dir.write("b.md", "");
  BridgeClient bridge;

  const BridgeAnswer listed = bridge.call("list_vault", {{"root", dir.path()}});
  ASSERT_TRUE(listed.ok) << listed.error;
  ASSERT_EQ(listed.value.size(), 2U);
  // The modification time differs from run to run. It is checked to be positive and then set to 0
  // in a copy, so the rest of the record can be compared as exact text.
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
  // Notes are named in links without their extension, and tags keep the `#`, which keeps a tag
  // apart from a note of the same name.
  EXPECT_EQ(json::to_text(graph.value["links"]), R"([{"source":"a","target":"b"},{"source":"a","target":"#tag"}])");
  for (const Json& node : graph.value["nodes"]) {
    if (node["id"] == "#tag") {
      EXPECT_EQ(json::to_text(node), R"({"id":"#tag","label":"#tag","kind":"tag","rel":"","degree":1})");
    }
  }
  EXPECT_EQ(answered(bridge.call("list_vault", {{"root", dir.at("missing")}})),
            "error: No such file or directory (os error 2)");
}

// Edits apply to the `original` text sent with the call, not to what is on disk. The file's
// content before each save therefore plays no part in the result.
TEST(WorkspaceCommands, SaveDocumentDecodesBothEditFormsAndRefusesBadOnes) {
  TempFolder dir;
  const std::string note = dir.write("n.md", "on disk");
  BridgeClient bridge;
  const Json original = "hello world";
  // Bytes 6 to 11 of `hello world` are `world`, the end being exclusive. The unknown key `x` is
  // ignored.
  EXPECT_EQ(answered(bridge.call("save_document", {{"path", note}, {"original", original},
                                                   {"edits", Json::parse(R"([{"start":6,"end":11,"replacement":"there","x":1}])")}})),
            "null");
  EXPECT_EQ(dir.read("n.md"), "hello there");
  // The short form is start, end and replacement in an array. `world` comes back although the file
  // held `hello there`, because the edit starts again from `original`.
  EXPECT_EQ(answered(bridge.call("save_document",
                                 {{"path", note}, {"original", original}, {"edits", Json::parse(R"([[0,5,"HELLO"]])")}})),
            "null");
  EXPECT_EQ(dir.read("n.md"), "HELLO world");
  // With no edits the original text itself is written.
  EXPECT_EQ(answered(bridge.call("save_document", {{"path", note}, {"original", "as loaded"}, {"edits", Json::array()}})),
            "null");
  EXPECT_EQ(dir.read("n.md"), "as loaded");

  // Too few items, too many, a missing replacement and a negative offset. Only the start of the
  // message is compared, since the rest depends on which rule was broken.
  for (const char* edits : {R"([[0,5]])", R"([[0,5,"a","b"]])", R"([{"start":0,"end":5}])", R"([[0,-1,"x"]])"}) {
    const BridgeAnswer refused =
        bridge.call("save_document", {{"path", note}, {"original", original}, {"edits", Json::parse(edits)}});
    EXPECT_FALSE(refused.ok) << edits;
    EXPECT_TRUE(refused.error.starts_with("invalid args `edits` for command `save_document`: ")) << refused.error;
  }
  // Both `path` and `edits` are absent, and the answer names `path`.
  EXPECT_EQ(answered(bridge.call("save_document", {{"original", original}})),
            "error: invalid args `path` for command `save_document`: command save_document missing required key path");
  EXPECT_EQ(answered(bridge.call("save_document",
                                 {{"path", note}, {"original", original}, {"edits", Json::parse(R"([[3,99,""]])")}})),
            "error: invalid edit 3..99: it runs past the end of the text (11 bytes)");
  // The file still holds the last accepted save, so none of the refused calls wrote anything, the
  // one with a well-formed but too long range included.
  EXPECT_EQ(dir.read("n.md"), "as loaded");
  EXPECT_FALSE(dir.exists("n.md.tmp"));
}

TEST(WorkspaceCommands, RawFileCommands) {
  TempFolder dir;
  BridgeClient bridge;
  // The folders `x` and `x/y` do not exist yet, and write_file creates them.
  EXPECT_EQ(answered(bridge.call("write_file", {{"path", dir.at("x/y/z.json")}, {"contents", "{}"}})), "null");
  EXPECT_EQ(dir.read("x/y/z.json"), "{}");
  // Bytes travel as a JSON array of numbers from 0 to 255, so both ends of the range make the
  // round trip.
  EXPECT_EQ(answered(bridge.call("write_bytes", {{"path", dir.at("b.bin")}, {"bytes", {0, 255}}})), "null");
  EXPECT_EQ(answered(bridge.call("read_file_bytes", {{"path", dir.at("b.bin")}})), "[0,255]");
  // An empty array is a valid content and empties the file.
  EXPECT_EQ(answered(bridge.call("write_bytes", {{"path", dir.at("b.bin")}, {"bytes", Json::array()}})), "null");
  EXPECT_EQ(answered(bridge.call("read_file_bytes", {{"path", dir.at("b.bin")}})), "[]");
  // 256 does not fit in a byte. The arguments are decoded before the file is opened, so `c.bin` is
  // not even created.
  EXPECT_EQ(answered(bridge.call("write_bytes", {{"path", dir.at("c.bin")}, {"bytes", {1, 256}}})),
            "error: invalid args `bytes` for command `write_bytes`: invalid value: integer `256`, expected u8");
  EXPECT_FALSE(dir.exists("c.bin"));

  // The system would stop reading the path at the NUL, so the note and its
  // temporary sibling would be one file: nothing is written or touched.
  dir.write("n.md", "kept");
  for (const char* command : {"write_file", "save_document", "load_document"}) {
    // The length 3 is needed: without it the literal would end at its first NUL and the path would
    // be the plain name of the note. The same arguments serve all three commands, and each ignores
    // the keys it does not use.
    const Json args = {{"path", dir.at("n.md") + std::string("\0/x", 3)}, {"contents", "lost"}, {"edits", Json::array()}};
    EXPECT_EQ(answered(bridge.call(command, args)), "error: file name contained an unexpected NUL byte") << command;
  }
  EXPECT_EQ(dir.read("n.md"), "kept");

  dir.write("crlf.md", "\xEF\xBB\xBFline\r\n");
  // The text comes back as stored, with the byte-order mark and the carriage return, so an editor
  // can count offsets that match the file.
  EXPECT_EQ(bridge.call("load_document", {{"path", dir.at("crlf.md")}}).value, "\xEF\xBB\xBFline\r\n");
  // A null argument is reported as a wrong type, unlike an absent one, which is reported as a
  // missing key.
  EXPECT_EQ(answered(bridge.call("load_document", {{"path", nullptr}})),
            "error: invalid args `path` for command `load_document`: invalid type: null, expected a string");
  // The byte FF occurs nowhere in valid UTF-8, so the load fails instead of replacing it.
  dir.write("bytes.md", "\xFF");
  EXPECT_EQ(answered(bridge.call("load_document", {{"path", dir.at("bytes.md")}})),
            "error: stream did not contain valid UTF-8");
}

TEST(WorkspaceCommands, DailyNoteAndMetadata) {
  TempFolder dir;
  BridgeClient bridge;
  // An empty folder name means `Daily`, and the answer is the path relative to the root.
  EXPECT_EQ(answered(bridge.call("get_or_create_daily_note",
                                 {{"root", dir.path()}, {"date", "2026-03-14"}, {"folder", ""}, {"template", "# Day\n"}})),
            R"("Daily/2026-03-14.md")");
  EXPECT_EQ(answered(bridge.call("get_or_create_daily_note",
                                 {{"root", dir.path()}, {"date", "x"}, {"folder", ""}, {"template", ""}})),
            "error: invalid date");

  const std::string note = dir.write("a.md", "# A\n");
  // `status` is left out of the call and comes back as null, the same as when null is sent.
  EXPECT_EQ(answered(bridge.call("set_note_meta", {{"path", note}, {"tags", {"x", "y"}}, {"pinned", false}})),
            R"({"tags":["x","y"],"status":null,"pinned":false})");
  // Only the tags are written: a null status and a false pin leave no line. The new block is put
  // in front of the text with an empty line after it.
  EXPECT_EQ(dir.read("a.md"), "---\ntags: [x, y]\n---\n\n# A\n");
  EXPECT_EQ(answered(bridge.call("set_note_meta",
                                 {{"path", note}, {"tags", Json::array()}, {"status", nullptr}, {"pinned", false}})),
            R"({"tags":[],"status":null,"pinned":false})");
  // Once its last key is gone the front matter stays as two bare fences, and the text below is not
  // moved.
  EXPECT_EQ(dir.read("a.md"), "---\n---\n\n# A\n");
  // The string `true` is not converted to a boolean.
  EXPECT_EQ(answered(bridge.call("set_note_meta",
                                 {{"path", note}, {"tags", Json::array()}, {"status", ""}, {"pinned", "true"}})),
            "error: invalid args `pinned` for command `set_note_meta`: invalid type: string \"true\", expected a boolean");
}

}  // namespace orlumi::workspace

namespace orlumi::workspace {

// Runs a shell command and returns what it printed.
static std::string run(const std::string& command) {
  std::string output;
  // The shell's standard output is all that is read here, and the exit status is dropped. Callers
  // that care about success end the command with `&& echo ok` or the like and compare the text.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    // Matches no expected output, so the caller's comparison fails and shows the reason.
    return "<popen failed>";
  }
  char buffer[4096];
  // fread returns 0 at the end of the output. Appending by count keeps NUL bytes, which matter
  // when an archive entry is printed.
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, count);
  }
  ::pclose(pipe);
  return output;
}

TEST(WorkspaceCommands, AnalyzeAnswersBlocksDiagnosticsAndOutline) {
  BridgeClient bridge;
  struct Case {
    const char* source;
    const char* answer;
  };
  // Offsets count bytes and ends are exclusive, and blocks follow each other without gaps: `# A`,
  // the blank line and `text` cover 0 to 4, 4 to 5 and 5 to 10. An outline item reaches to the end
  // of its section, here 10, not to the end of its heading. The dead link ends at 7, before the
  // line break its block includes. Front matter that is never closed takes the whole text, all 13
  // bytes.
  for (const Case& c : {
           Case{"", R"({"blocks":[],"diagnostics":[],"outline":[]})"},
           Case{"# A\n\ntext\n",
                R"({"blocks":[{"kind":"Heading","start":0,"end":4,"html":"<h1 id=\"a\">A</h1>\n"},)"
                R"({"kind":"Blank","start":4,"end":5,"html":""},{"kind":"Paragraph","start":5,"end":10,"html":"<p>text</p>\n"}],)"
                R"("diagnostics":[],"outline":[{"level":1,"text":"A","slug":"a","line":1,"start":0,"end":10}]})"},
           Case{"[a](#x)\n",
                R"({"blocks":[{"kind":"Paragraph","start":0,"end":8,"html":"<p><a href=\"#x\">a</a></p>\n"}],)"
                R"("diagnostics":[{"code":"dead-anchor","severity":"error","message":"link points to \"#x\" but no heading matches",)"
                R"("line":1,"start":0,"end":7}],"outline":[]})"},
           Case{"---\ntitle: x\n", R"({"blocks":[{"kind":"FrontMatter","start":0,"end":13,"html":""}],"diagnostics":[],"outline":[]})"},
           // The definition is found in the whole note, though the first block alone does not resolve it.
           Case{"[x][r]\n\n[r]: /p\n",
                R"({"blocks":[{"kind":"Paragraph","start":0,"end":7,"html":"<p>[x][r]</p>\n"},)"
                R"({"kind":"Blank","start":7,"end":8,"html":""},{"kind":"Paragraph","start":8,"end":16,"html":""}],)"
                R"("diagnostics":[],"outline":[]})"},
       }) {
    EXPECT_EQ(answered(bridge.call("analyze", {{"source", c.source}})), c.answer) << c.source;
  }
}

TEST(WorkspaceCommands, RenderedPageIsTheFragmentInsideTheFixedHead) {
  BridgeClient bridge;
  // The head is compared byte for byte, so a change to the page's style has to be made here as
  // well.
  const std::string head =
      "<!doctype html>\n<html><head><meta charset=\"utf-8\">\n<style>\n:root{color-scheme:light}\n"
      "body{max-width:46rem;margin:3rem auto;padding:0 1.25rem;\n"
      "font:16px/1.7 -apple-system,Segoe UI,Roboto,Georgia,serif;color:#1a1d21}\n"
      "h1,h2,h3,h4{line-height:1.25;margin:1.6em 0 .5em;color:#12233b}\n"
      "h1{font-size:2em} h2{font-size:1.5em} h3{font-size:1.25em}\n"
      "code{font-family:ui-monospace,SFMono-Regular,Menlo,monospace;font-size:.9em;\n"
      "background:#f2f4f7;padding:.1em .3em;border-radius:4px}\n"
      "pre{background:#f7f9fb;padding:1em;border-radius:8px;overflow:auto}\n"
      "pre code{background:none;padding:0}\n"
      "blockquote{margin:1em 0;padding:.2em 1em;border-left:3px solid #2e6f9e;color:#5a6472}\n"
      "table{border-collapse:collapse;margin:1em 0;width:100%}\n"
      "th,td{border:1px solid #e6e9ee;padding:.4em .6em;text-align:left}\n"
      "th{background:#f2f4f7}\nimg{max-width:100%}\na{color:#2e6f9e}\n@media print{body{margin:0}}\n"
      "</style></head><body>\n";
  // The fragment comes from the bridge itself, so this comparison tests only the wrapping around
  // it.
  const std::string empty_fragment = bridge.call("render_fragment", {{"text", ""}}).value;
  EXPECT_EQ(bridge.call("render_html", {{"source", ""}}).value, head + empty_fragment + "</body></html>\n");

  const std::string note = "# Title\n\nSome *text* and `code`.\n";
  const std::string fragment = bridge.call("render_fragment", {{"text", note}}).value;
  EXPECT_EQ(fragment, "<h1 id=\"title\">Title</h1>\n<p>Some <em>text</em> and <code>code</code>.</p>\n");
  const std::string page = bridge.call("render_html", {{"source", note}}).value;
  EXPECT_EQ(page, head + fragment + "</body></html>\n");
  // The search includes the angle bracket because the heading's id also contains the word `title`.
  EXPECT_EQ(page.find("<title"), std::string::npos);
}

TEST(WorkspaceCommands, ExportDocxWritesAPackageThatOpensAsAZip) {
  TempFolder dir;
  BridgeClient bridge;
  // An earlier export at the same path has to be replaced, not refused or numbered like an asset.
  dir.write("report.docx", "old export");
  const std::string note = "# R\xC3\xA9sum\xC3\xA9\n\n- first item\n\nA paragraph.\n";
  EXPECT_EQ(answered(bridge.call("export_docx", {{"path", dir.at("report.docx")}, {"source", note}})), "null");
  // The temporary name replaces the extension, and nothing of it may remain after a successful
  // export.
  EXPECT_FALSE(dir.exists("report.orlumi.tmp"));
  // `-Z1` prints one entry name per line. Sorting makes the check independent of the order in the
  // archive.
  EXPECT_EQ(run("unzip -Z1 '" + dir.at("report.docx") + "' | sort"),
            "[Content_Types].xml\n_rels/.rels\nword/document.xml\n");
  const std::string document = run("unzip -p '" + dir.at("report.docx") + "' word/document.xml");
  // The accented letters are looked for as UTF-8 bytes, so the document must hold them directly
  // and not as character references.
  EXPECT_NE(document.find("R\xC3\xA9sum\xC3\xA9"), std::string::npos) << document;
  EXPECT_NE(document.find("A paragraph."), std::string::npos);
  // `unzip -t` recomputes the checksum of each entry, and `ok` is printed only if it exits with
  // success.
  EXPECT_EQ(run("unzip -tq '" + dir.at("report.docx") + "' >/dev/null && echo ok"), "ok\n");

  // Unlike write_file, an export does not create the folder it is asked to write into.
  EXPECT_EQ(answered(bridge.call("export_docx", {{"path", dir.at("missing/r.docx")}, {"source", note}})),
            "error: No such file or directory (os error 2)");
  EXPECT_FALSE(dir.exists("missing"));
}

// The set-list note as the repertoire tool writes it: each path in angle
// brackets, with its spaces and parentheses. The preview, the exported page and
// the Word document show each title alone, each link leads to its note's file,
// and the problems list checks an anchor in brackets as it checks one without.
TEST(WorkspaceCommands, ASetListNoteIsRenderedExportedAndCheckedByItsOwnLinks) {
  TempFolder dir;
  BridgeClient bridge;
  // A destination with spaces is only a link inside angle brackets, and there the parentheses of
  // `Kriti (Adi)` cannot end it early.
  const std::string note =
      "# Set-list\n\n> Concert set-list.\n\n"
      "1. [Mohana Varnam](<Compositions/Mohana Varnam.md>) \u2014 Mohanam \u00b7 Adi\n"
      "2. [Kriti (Adi)](<Compositions/Kriti (Adi).md>) \u2014 Kalyani \u00b7 Adi\n\n"
      "## Balance\n\n- 2 pieces\n\nSee [the balance](<#balance>) and [the notes](<#notes>).\n";
  const std::string items =
      "<li><a href=\"Compositions/Mohana Varnam.md\">Mohana Varnam</a> \u2014 Mohanam \u00b7 Adi</li>\n"
      "<li><a href=\"Compositions/Kriti (Adi).md\">Kriti (Adi)</a> \u2014 Kalyani \u00b7 Adi</li>\n";
  const std::string fragment = bridge.call("render_fragment", {{"text", note}}).value;
  EXPECT_NE(fragment.find(items), std::string::npos) << fragment;
  EXPECT_NE(fragment.find("<a href=\"#balance\">the balance</a>"), std::string::npos) << fragment;
  // The value is turned into a string first because find on a JSON value looks up a key, not a
  // substring.
  EXPECT_NE(bridge.call("render_html", {{"source", note}}).value.get<std::string>().find(items), std::string::npos);

  ASSERT_EQ(answered(bridge.call("export_docx", {{"path", dir.at("Set-list.docx")}, {"source", note}})), "null");
  const std::string document = run("unzip -p '" + dir.at("Set-list.docx") + "' word/document.xml");
  // The angle brackets in the search text belong to the surrounding XML tags, so the title and the
  // words after it must form one unbroken piece of text, in the original order.
  for (const char* entry : {">Mohana Varnam \u2014 Mohanam \u00b7 Adi<", ">Kriti (Adi) \u2014 Kalyani \u00b7 Adi<"}) {
    EXPECT_NE(document.find(entry), std::string::npos) << entry << " in " << document;
  }
  // The paths of the notes must not show up in the document's text in any form.
  EXPECT_EQ(document.find(".md"), std::string::npos) << document;

  const BridgeAnswer analysed = bridge.call("analyze", {{"source", note}});
  ASSERT_TRUE(analysed.ok) << analysed.error;
  // `#balance` matches the heading and gives no finding, so `#notes` stands alone. Its offsets
  // count bytes: each list line holds a three-byte dash and a two-byte dot, which puts the link at
  // 230 where a count of characters would give 224. The link is 21 bytes long, hence the end at
  // 251.
  EXPECT_EQ(json::to_text(analysed.value["diagnostics"]),
            R"([{"code":"dead-anchor","severity":"error","message":"link points to \"#notes\" but no heading matches",)"
            R"("line":12,"start":230,"end":251}])");
}

// A word processor must lay out every column of an exported table: LibreOffice
// prints the package to PDF, and each row's cells stand side by side on the page.
TEST(WorkspaceCommands, ExportedTableKeepsEveryColumnOnTheWordProcessorsPage) {
  // The shell exits with a nonzero status when the program is not found, and the test is then
  // skipped instead of failing on machines without it.
  if (std::system("command -v soffice > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  TempFolder dir;
  BridgeClient bridge;
  // The last row has two cells for three columns, so the export also has to cope with a short row.
  const std::string note =
      "# Ragas\n\n| Raga | Thaat | Hour |\n|---|:-:|---|\n| Yaman | Kalyan | evening |\n"
      "| Bhairav | Bhairavthaat | dawn |\n| Malkauns | Bhairavi | midnight |\n| Short | row |\n\nAfter the table.\n";
  ASSERT_EQ(answered(bridge.call("export_docx", {{"path", dir.at("ragas.docx")}, {"source", note}})), "null");
  // A profile of its own keeps the conversion off the user's LibreOffice settings.
  const std::string convert = "cd '" + dir.path() + "' && timeout 180 soffice --headless --norestore " +
                              "-env:UserInstallation=file://" + dir.path() + "/profile --convert-to pdf --outdir '" +
                              dir.path() + "' ragas.docx > convert.log 2>&1 && echo converted";
  // `converted` is printed only if the conversion succeeds within its 180 seconds. Without the PDF
  // the later checks mean nothing, so the test stops here and shows the log.
  ASSERT_EQ(run(convert), "converted\n") << dir.read("convert.log");
  // pdftotext is part of the test's tools: without it the test fails rather than passing unchecked.
  const std::string page = run("pdftotext -layout '" + dir.at("ragas.pdf") + "' - 2>&1");
  // `-layout` keeps text that stands side by side on one line. Each pattern wants the cells of a
  // row in order with only spaces between them, so a column that is lost, wrapped or pushed below
  // the others finds no match.
  for (const char* row : {"Raga +Thaat +Hour", "Yaman +Kalyan +evening", "Bhairav +Bhairavthaat +dawn",
                          "Malkauns +Bhairavi +midnight", "Short +row", "After the table."}) {
    EXPECT_TRUE(std::regex_search(page, std::regex(row))) << "no line \"" << row << "\" on the page:\n" << page;
  }
}

// Goes through plain notes first, then notes with the `vault:` prefix while the vault is locked,
// then the same kind of notes after it is opened. The order matters, because opening the vault
// changes the answer to the same call.
TEST(WorkspaceCommands, AssetsOfPlainAndVaultNotes) {
  TempFolder dir;
  BridgeClient bridge;
  const std::string note = dir.write("notes/a.md", "# A\n");
  EXPECT_EQ(answered(bridge.call("save_asset", {{"notePath", note}, {"name", "Shot 1.PNG"}, {"bytes", {1, 2, 3}}})),
            R"("assets/Shot-1.PNG")");
  EXPECT_EQ(dir.read("notes/assets/Shot-1.PNG"), "\x01\x02\x03");
  // The bytes 1, 2, 3 split into the six-bit values 0, 16, 8, 3, which are the letters AQID.
  EXPECT_EQ(answered(bridge.call("asset_data_uri", {{"baseDir", dir.at("notes")}, {"rel", "assets/Shot-1.PNG"}})),
            R"("data:image/png;base64,AQID")");

  dir.write("pics/photo.JPG", "jpeg");
  EXPECT_EQ(answered(bridge.call("import_asset", {{"notePath", note}, {"srcPath", dir.at("pics/photo.JPG")}})),
            R"("assets/photo.JPG")");
  // Importing the same picture again makes a second copy and does not reuse or overwrite the
  // first.
  EXPECT_EQ(answered(bridge.call("import_asset", {{"notePath", note}, {"srcPath", dir.at("pics/photo.JPG")}})),
            R"("assets/photo-1.JPG")");
  // The source is missing, and the failure must come before anything is made for the note, so
  // `other/assets` does not appear.
  EXPECT_EQ(answered(bridge.call("import_asset", {{"notePath", dir.at("other/b.md")}, {"srcPath", dir.at("none.png")}})),
            "error: No such file or directory (os error 2)");
  EXPECT_FALSE(dir.exists("other/assets"));

  // A vault note is refused while the vault is locked, and its asset is not written in plain form
  // instead.
  EXPECT_EQ(answered(bridge.call("save_asset", {{"notePath", "vault:projects/a.md"}, {"name", "x.png"}, {"bytes", {1}}})),
            "error: vault is locked");
  EXPECT_EQ(answered(bridge.call("import_asset", {{"notePath", "vault:a.md"}, {"srcPath", dir.at("pics/photo.JPG")}})),
            "error: vault is locked");
  EXPECT_EQ(answered(bridge.call("save_asset", {{"notePath", ""}, {"name", "x.png"}, {"bytes", {1}}})),
            "error: note has no parent directory");

  // With the vault open, a vault note's assets are sealed into it beside the note's folder.
  ASSERT_TRUE(bridge.call("vault_create", {{"root", dir.path()}, {"passphrase", "correct horse"}}).ok);
  EXPECT_EQ(answered(bridge.call("save_asset", {{"notePath", "vault:projects/a.md"}, {"name", "x.png"}, {"bytes", {1}}})),
            R"("assets/x.png")");
  EXPECT_EQ(answered(bridge.call("import_asset", {{"notePath", "vault:projects/b.md"}, {"srcPath", dir.at("pics/photo.JPG")}})),
            R"("assets/photo.JPG")");
  // Notes of one folder share its `assets`, so the `x.png` saved for `a.md` pushes this one to
  // `x-1.png`. The answer is relative to the note's folder, while vault_asset_data_uri takes the
  // path from the root of the vault, `projects/` included.
  EXPECT_EQ(answered(bridge.call("save_asset", {{"notePath", "vault:projects/c.md"}, {"name", "x.png"}, {"bytes", {2}}})),
            R"("assets/x-1.png")");
  EXPECT_EQ(answered(bridge.call("vault_asset_data_uri", {{"rel", "projects/assets/x-1.png"}})),
            R"("data:image/png;base64,Ag==")");
  // The assets of vault notes live inside the vault, so no plain `projects` folder may appear on
  // disk.
  EXPECT_FALSE(dir.exists("projects"));
}

// Kills the bridge at random moments while it answers `requests` in turn,
// `rounds` times, and calls `check` after each kill.
static void kill_bridge_while_answering(const TempFolder& dir, const std::vector<Json>& requests, int rounds,
                                        const std::function<void()>& check) {
  // One request per line, numbered from 1. They are read from a file instead of a pipe, so nobody
  // has to keep feeding the bridge while it is being killed.
  std::string lines;
  long id = 1;
  for (Json request : requests) {
    request["id"] = id++;
    lines += json::to_text(request) + "\n";
  }
  const std::string requests_path = dir.write("requests.jsonl", lines);
  // Shared by the two functions below: each start stores the new read end here, and the step after
  // the kill closes it, so rounds do not pile up descriptors.
  int answers = -1;
  testing_support::kill_at_random_moments(
      rounds, std::chrono::milliseconds(50),
      [&] {
        const int input = ::open(requests_path.c_str(), O_RDONLY | O_CLOEXEC);
        int output[2];
        EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
        // The test closes its own copy of the write end right after the start. Otherwise a bridge
        // that died early would leave the read below waiting forever, where now it sees the end of
        // the pipe and fails.
        const pid_t pid = testing_support::spawn_bridge({"--stdio"}, input, output[1]);
        ::close(input);
        ::close(output[1]);
        answers = output[0];
        // From its first answer on the bridge is at work.
        char first = 0;
        // Waiting for one byte keeps start-up time out of the random delay, so kills fall while
        // requests are being answered.
        EXPECT_EQ(::read(answers, &first, 1), 1);
        return pid;
      },
      [&] {
        ::close(answers);
        check();
      });
}

// The interface writes its other settings files (core plugins, the studio's
// and the assistant's settings, the key store) with `write_file`.
TEST(WorkspaceCommands, AKillWhileWritingSettingsOrImportingAnAssetLeavesNothingTorn) {
  TempFolder dir;
  const std::string settings = dir.at(".orlumi/carnatic/settings.json");
  // The two texts differ in length, 256 and 300 kilobytes of filling, and in their letter. A cut
  // file, or one that mixes both, therefore equals neither.
  const std::string older = "{\"voice\": \"" + std::string(256 << 10, 'o') + "\"}";
  const std::string newer = "{\"voice\": \"" + std::string(300 << 10, 'n') + "\"}";
  // A whole file is in place before the first round, so a kill that comes before any write still
  // finds a valid text.
  dir.write(".orlumi/carnatic/settings.json", older);
  std::vector<Json> writes;
  for (int i = 0; i < 200; ++i) {
    // Alternating the contents makes each write a real change, from the shorter text to the longer
    // and back.
    writes.push_back({{"cmd", "write_file"}, {"args", {{"path", settings}, {"contents", i % 2 == 0 ? newer : older}}}});
  }
  int torn = 0;
  kill_bridge_while_answering(dir, writes, 10, [&] {
    const std::string text = dir.read(".orlumi/carnatic/settings.json");
    // Either text is acceptable, because a kill may fall before or after the replacement. Anything
    // else counts as torn.
    torn += text == older || text == newer ? 0 : 1;
  });
  EXPECT_EQ(torn, 0) << "kills that left a torn settings file";

  std::string image(3 << 20, '\0');
  // As in the settings check, the content has to reveal a cut. The `i / 4096` term makes
  // neighbouring pages differ, so a shifted page is noticed too.
  for (std::size_t i = 0; i < image.size(); ++i) {
    image[i] = static_cast<char>(i * 13 + i / 4096);
  }
  const std::string source = dir.write("pics/photo.png", image);
  const std::string note = dir.write("notes/a.md", "# A\n");
  // The forty imports have the same source and note, so each one takes the next free number.
  const std::vector<Json> imports(40, Json{{"cmd", "import_asset"}, {"args", {{"notePath", note}, {"srcPath", source}}}});
  int whole = 0;
  kill_bridge_while_answering(dir, imports, 10, [&] {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir.at("notes/assets"), error)) {
      const std::string name = entry.path().filename().string();
      // A name with a leading dot belongs to a write that was still being staged, which a kill may
      // leave behind.
      if (!name.starts_with('.')) {
        ++(dir.read("notes/assets/" + name) == image ? whole : torn);
      }
    }
    // Clearing the folder lets the next round count only its own files.
    std::filesystem::remove_all(dir.at("notes/assets"), error);
  });
  EXPECT_EQ(torn, 0) << "torn assets beside " << whole << " whole ones";
}

// Settings are read before any exist, then saved, then refused, and each step looks at what the
// step before left on disk.
TEST(WorkspaceCommands, SettingsFilesAndShredding) {
  TempFolder dir;
  BridgeClient bridge;
  const std::string defaults =
      R"({"tagColors":{},"editor":{"lineNumbers":false,"highlightWhitespace":false,"rectangularSelection":false,)"
      R"("theme":"","fontSize":16,"fontFamily":"","tabSize":2,"lineWrap":true,"modalEditing":""}})";
  // Without a settings file the command answers the full set of defaults, not an error.
  EXPECT_EQ(answered(bridge.call("load_workspace_config", {{"root", dir.path()}})), defaults);
  EXPECT_EQ(answered(bridge.call("load_keymap", {{"root", dir.path()}})), "{}");
  EXPECT_EQ(answered(bridge.call("load_custom_css", {{"root", dir.path()}})), R"("")");
  // Reading settings must leave the folder untouched, so opening a workspace creates nothing.
  EXPECT_FALSE(dir.exists(".orlumi"));

  // A partial record with an unknown key is accepted, and the given font size is stored.
  EXPECT_EQ(answered(bridge.call("save_workspace_config",
                                 {{"root", dir.path()}, {"config", Json::parse(R"({"editor":{"fontSize":18},"x":1})")}})),
            "null");
  // The closing brace stands on a line of its own with no line break after it, so the file is
  // written indented.
  EXPECT_TRUE(dir.read(".orlumi/config.json").ends_with("\n}"));
  const BridgeAnswer loaded = bridge.call("load_workspace_config", {{"root", dir.path()}});
  EXPECT_EQ(loaded.value["editor"]["fontSize"], 18);
  EXPECT_EQ(answered(bridge.call("save_workspace_config",
                                 {{"root", dir.path()}, {"config", Json::parse(R"({"editor":{"fontSize":-1}})")}})),
            "error: invalid args `config` for command `save_workspace_config`: invalid value: integer `-1`, expected u32");
  // The negative size was refused while the arguments were decoded, so the earlier value is still
  // stored.
  EXPECT_EQ(bridge.call("load_workspace_config", {{"root", dir.path()}}).value["editor"]["fontSize"], 18);

  dir.write(".orlumi/keymap.json", R"({"save":"Mod-s"})");
  EXPECT_EQ(answered(bridge.call("load_keymap", {{"root", dir.path()}})), R"({"save":"Mod-s"})");

  dir.write("secret.md", "abc");
  EXPECT_EQ(answered(bridge.call("shred_file", {{"path", dir.at("secret.md")}})), "null");
  EXPECT_FALSE(dir.exists("secret.md"));
  // The first call removed the file, so a second one reports it missing instead of succeeding
  // quietly.
  EXPECT_EQ(answered(bridge.call("shred_file", {{"path", dir.at("secret.md")}})),
            "error: No such file or directory (os error 2)");
}

// Each command is called with no arguments and must complain about them. That answer can only come
// from a command that is registered, and since decoding fails first nothing is run. The list is
// kept by hand, so a new command is covered only once its name is added here.
TEST(WorkspaceCommands, NoWorkspaceCommandIsMissingFromTheBuild) {
  BridgeClient bridge;
  for (const char* name : {"list_vault", "load_document", "save_document", "write_file", "write_bytes",
                           "read_file_bytes", "search_vault", "get_vault_graph", "get_or_create_daily_note",
                           "set_note_meta", "analyze", "render_html", "render_fragment", "export_docx", "save_asset",
                           "import_asset", "asset_data_uri", "load_workspace_config", "save_workspace_config",
                           "load_keymap", "load_custom_css", "shred_file"}) {
    const BridgeAnswer answer = bridge.call(name, Json::object());
    EXPECT_FALSE(answer.ok) << name;
    EXPECT_TRUE(answer.error.starts_with("invalid args `")) << name << ": " << answer.error;
  }
}

}  // namespace orlumi::workspace
