import { EditorSelection, EditorState } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import {
  findTable,
  formatTable,
  insertTableSpec,
  isDelimiterRow,
  splitTableRow,
  tableActionSpec,
  tableAtCursor,
  tableColumnAt,
  type TableAction,
} from "../../../src/shell/editor/tables";

const lineAt = (lines: readonly string[]) => (index: number) => lines[index];

/** The text with the cursor where "¦" stands. */
function stateAt(marked: string): EditorState {
  const at = marked.indexOf("¦");
  return EditorState.create({ doc: marked.replace("¦", ""), selection: EditorSelection.cursor(at) });
}

describe("splitTableRow", () => {
  it.each([
    ["| a | b |", ["a", "b"]],
    ["a | b", ["a", "b"]],
    ["  |a|  b  ||", ["a", "b", ""]],
    ["| x \\| y |", ["x \\", "y"]],
    ["|", [""]],
  ])("%j gives %j", (line, cells) => {
    expect(splitTableRow(line)).toEqual(cells);
  });
});

describe("isDelimiterRow", () => {
  it.each([
    ["| --- | --- |", true],
    ["|:-|-:|", true],
    [":---: | ---", true],
    ["  | :--- |  ", true],
    ["---", false],
    ["| a | --- |", false],
    ["| -- - |", false],
    ["| :: |", false],
    ["|", false],
  ])("%j: %s", (line, delimiter) => {
    expect(isDelimiterRow(line)).toBe(delimiter);
  });
});

describe("findTable", () => {
  const doc = ["text", "", "| a | b |", "|:-|-:|", "| 1 | 2 | 3 |", "| 4 |", "", "after"];

  it("grows from any line of the table to its whole run, with alignments and rows", () => {
    for (const index of [2, 3, 4, 5]) {
      expect(findTable(lineAt(doc), index)).toEqual({
        start: 2,
        end: 5,
        header: ["a", "b"],
        align: ["l", "r"],
        rows: [["1", "2", "3"], ["4"]],
      });
    }
  });

  it("pads the alignments to the header and cuts extra ones", () => {
    expect(findTable(lineAt(["| a | b | c |", "| :-: |"]), 0)?.align).toEqual(["c", "", ""]);
    expect(findTable(lineAt(["| a |", "| --- | ---: |"]), 0)?.align).toEqual([""]);
  });

  it.each([
    ["a line without a pipe", ["plain", "| --- |"], 0],
    ["a single pipe line", ["| a | b |"], 0],
    ["a second line that is no delimiter row", ["| a | b |", "| c | d |"], 1],
    ["a pipe line directly above the header", ["| x |", "| a | b |", "| --- | --- |"], 2],
    ["a blank line", ["| a |", "   ", "| --- |"], 1],
  ])("finds none on %s", (_, lines, index) => {
    expect(findTable(lineAt(lines), index)).toBeNull();
  });
});

describe("tableColumnAt", () => {
  it.each([
    ["| a | b |", 0, 0],
    ["| a | b |", 2, 0],
    ["| a | b |", 5, 1],
    ["| a | b |", 9, 2],
    ["a | b", 0, 0],
    ["a | b", 4, 1],
    ["  | a | b", 5, 0],
    ["  | a | b", 7, 1],
  ])("%j at %i is column %i", (text, column, expected) => {
    expect(tableColumnAt(text, column)).toBe(expected);
  });
});

describe("formatTable", () => {
  it("pads one-letter cells to three, marks alignments and pads short rows", () => {
    const table = findTable(lineAt(["|a|b|c|d|", "|:-|-:|:-:|-|", "|x|", "|long cell|y|z|w|extra|"]), 0)!;
    expect(formatTable(table)).toEqual([
      "| a         | b   | c   | d   |",
      "| :-------- | --: | :-: | --- |",
      "| x         |     |     |     |",
      "| long cell | y   | z   | w   |",
    ]);
  });

  it("measures cells in UTF-16 units and never cuts one", () => {
    // The emoji counts two units: the header cell is 3 units, padded to the body's 10.
    expect(formatTable({ start: 0, end: 2, header: ["é😀"], align: [""], rows: [["naïve text"]] })).toEqual([
      `| é😀${" ".repeat(7)} |`,
      "| ---------- |",
      "| naïve text |",
    ]);
  });
});

describe("tableAtCursor", () => {
  const doc = "intro\n| a | b |\n| --- | --- |\n| 1 | 2 |\n";

  it.each([
    ["intro\n| a | b¦ |\n| --- | --- |\n| 1 | 2 |\n", 1, -2],
    ["intro\n| a | b |\n| -¦-- | --- |\n| 1 | 2 |\n", 0, -1],
    ["intro\n| a | b |\n| --- | --- |\n| 1 | 2 |¦\n", 1, 0],
  ])("knows the column and body row of the cursor", (marked, column, bodyRow) => {
    const found = tableAtCursor(stateAt(marked));
    expect(found?.table.start).toBe(1);
    expect([found?.column, found?.bodyRow]).toEqual([column, bodyRow]);
  });

  it("finds none outside a table", () => {
    expect(tableAtCursor(stateAt(doc.replace("intro", "in¦tro")))).toBeNull();
  });
});

describe("the TABLE group's actions", () => {
  const apply = (marked: string, action: TableAction) => {
    const state = stateAt(marked);
    const next = state.update(tableActionSpec(state, action)!).state;
    return { text: next.doc.toString(), cursor: next.selection.main.head };
  };
  const table = (body: string) => `before\n| a | b |\n| --- | --- |\n${body}\nafter`;

  it.each<[string, string, TableAction, string[]]>([
    ["+Row on the header adds the first body row", "| a¦ | b |\n| --- | --- |\n| 1 | 2 |", "row+", ["|     |     |", "| 1   | 2   |"]],
    ["+Row on the last row adds a row at the end", "| a | b |\n| --- | --- |\n| 1 | 2¦ |", "row+", ["| 1   | 2   |", "|     |     |"]],
    ["−Row removes the cursor's row", "| a | b |\n| --- | --- |\n| 1 | 2 |\n| 3¦ | 4 |", "row-", ["| 1   | 2   |"]],
    ["−Row on the header changes nothing but the format", "| a¦ | b |\n| --- | --- |\n| 1 | 2 |", "row-", ["| 1   | 2   |"]],
  ])("%s", (_, body, action, rows) => {
    const marked = `before\n${body}\nafter`;
    expect(apply(marked, action).text).toBe(`before\n| a   | b   |\n| --- | --- |\n${rows.join("\n")}\nafter`);
  });

  it.each<[string, TableAction, string]>([
    ["| a | b¦ |", "col+", "| a   | b   | Column |\n| --- | --- | ------ |\n| 1   | 2   |        |"],
    ["| a¦ | b |", "col-", "| b   |\n| --- |\n| 2   |"],
    ["| a | b¦ |", "center", "| a   | b   |\n| --- | :-: |\n| 1   | 2   |"],
    ["| a¦ | b |", "left", "| a   | b   |\n| :-- | --- |\n| 1   | 2   |"],
    ["| a | b¦ |", "right", "| a   | b   |\n| --- | --: |\n| 1   | 2   |"],
  ])("%s %s", (header, action, expected) => {
    const marked = `before\n${header}\n| --- | --- |\n| 1 | 2 |\nafter`;
    const result = apply(marked, action);
    expect(result.text).toBe(`before\n${expected}\nafter`);
    // The cursor stands at the start of the header line.
    expect(result.cursor).toBe("before\n".length);
  });

  it("keeps a one-column table's column on −Col", () => {
    expect(apply("| a¦ |\n|-|\n| 1 |", "col-").text).toBe("| a   |\n| --- |\n| 1   |");
  });

  it("does nothing outside a table", () => {
    expect(tableActionSpec(stateAt(table("| 1 | 2 |").replace("before", "bef¦ore")), "format")).toBeNull();
  });

  it("inserts a new table after the cursor's line, the cursor in its empty row", () => {
    const state = stateAt("one¦ line\nnext");
    const next = state.update(insertTableSpec(state)).state;
    expect(next.doc.toString()).toBe("one line\n| Column 1 | Column 2 |\n| --- | --- |\n|  |  |\n\nnext");
    expect(next.doc.lineAt(next.selection.main.head).text).toBe("|  |  |");
    expect(next.selection.main.head).toBe(next.doc.lineAt(next.selection.main.head).to);
  });
});
