import { describe, expect, it } from "vitest";
import type { FileEntry } from "../../../src/backend/records";
import { createActionRegistry, paletteActions } from "../../../src/shell/actions/registry";
import { builtinActions } from "../../../src/shell/builtin";
import { moveSelection, paletteRowsFor, paletteState, selectRow, showRows } from "../../../src/shell/palette/model";
import { fileEntry } from "../entries";

const commands = paletteActions(createActionRegistry(builtinActions()));
const titles = (value: string) =>
  paletteRowsFor(value, commands, []).map((row) => (row.kind === "command" ? row.entry.title : row.entry.rel));

const note = (rel: string): FileEntry => fileEntry(rel, { path: `/notes/${rel}`, title: rel });

describe("command mode", () => {
  it("lists the 23 built-in commands in list order without a query", () => {
    expect(commands).toHaveLength(23);
    expect(titles(">")).toEqual(commands.map((entry) => entry.title));
    expect(titles(">   ")).toHaveLength(23);
  });

  it("ranks exp: the two exports at 12, then the PDF export at 9, nothing else", () => {
    expect(titles(">exp")).toEqual(["Export to HTML", "Export to Word (.docx)", "Print / Export to PDF"]);
  });

  it("ranks tog: the six toggles, then the two split-editor commands", () => {
    expect(titles("> tog")).toEqual([
      "Toggle Preview",
      "Toggle Sidebar",
      "Toggle Note List",
      "Toggle Focus Mode",
      "Toggle Problems",
      "Toggle Theme",
      "Split editor: open note on the right",
      "Split editor: close right pane",
    ]);
  });

  it("gives no rows for a character no title has", () => {
    expect(titles(">q")).toEqual([]);
  });
});

describe("quick-open", () => {
  const files = Array.from({ length: 60 }, (_, index) => note(`folder/note-${String(index).padStart(2, "0")}.md`));

  it("lists the first 50 notes in listing order for an empty input", () => {
    const rows = paletteRowsFor("", commands, files);
    expect(rows.map((row) => row.entry)).toEqual(files.slice(0, 50));
  });

  it("matches the relative path, trimmed", () => {
    const rows = paletteRowsFor("  note-59 ", commands, files);
    expect(rows[0]).toMatchObject({ kind: "file", entry: { rel: "folder/note-59.md" } });
  });
});

describe("the selection", () => {
  it("starts on the first row and stays within the rows", () => {
    showRows(paletteRowsFor(">tog", commands, []));
    expect(paletteState().selection).toBe(0);
    moveSelection(-1);
    expect(paletteState().selection).toBe(0);
    selectRow(7);
    moveSelection(1);
    expect(paletteState().selection).toBe(7);
    showRows([]);
    moveSelection(1);
    expect(paletteState().selection).toBe(0);
  });
});
