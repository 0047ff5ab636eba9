// Pipe tables of Markdown, edited as text: finding the table around a line,
// splitting its rows, and writing it back with padded, aligned columns. The
// actions of the format bar's TABLE group rewrite the whole table. No view.

import { EditorSelection, type EditorState, type Text, type TransactionSpec } from "@codemirror/state";

/** A column's alignment: none, left, centre or right. */
export type Alignment = "" | "l" | "c" | "r";

/** A table found around a line. */
export interface MarkdownTable {
  /** 0-based index of the header line. */
  start: number;
  /** 0-based index of the table's last line. */
  end: number;
  /** The header cells; their number is the table's column count. */
  header: string[];
  /** One alignment per column. */
  align: Alignment[];
  /** The body rows; a row may hold fewer or more cells than the header. */
  rows: string[][];
}

/** The lines of a text by 0-based index; undefined past the end. */
export type LineAt = (index: number) => string | undefined;

/** The table at a cursor: the table, the cursor's column, and its body row (−2 on the header, −1 on the delimiter row). */
export interface TableAtCursor {
  table: MarkdownTable;
  column: number;
  bodyRow: number;
}

/** What a button of the TABLE group does. */
export type TableAction = "row+" | "row-" | "col+" | "col-" | "left" | "center" | "right" | "format";

const TABLE_ACTIONS: readonly string[] = ["row+", "row-", "col+", "col-", "left", "center", "right", "format"];

/** Whether a text names a table action. */
export function isTableAction(name: string): name is TableAction {
  return TABLE_ACTIONS.includes(name);
}

/** The cells of a table line: outer pipes dropped, split at every pipe (an escaping backslash does not protect it), trimmed. */
export function splitTableRow(line: string): string[] {
  let text = line.trim();
  if (text.startsWith("|")) {
    text = text.slice(1);
  }
  if (text.endsWith("|")) {
    text = text.slice(0, -1);
  }
  return text.split("|").map((cell) => cell.trim());
}

const DELIMITER_ROW = /^\|?(?: *:?-+:? *\|)* *:?-+:? *\|?$/;

/** Whether a line is a table's delimiter row: cells of dashes with optional colons, separated by pipes. */
export function isDelimiterRow(line: string): boolean {
  const text = line.trim();
  return text.includes("-") && text.includes("|") && DELIMITER_ROW.test(text);
}

/** The alignment a delimiter cell asks for. */
export function alignmentOf(cell: string): Alignment {
  const text = cell.trim();
  const left = text.startsWith(":");
  const right = text.endsWith(":");
  if (left && right) {
    return "c";
  }
  return right ? "r" : left ? "l" : "";
}

function isTableLine(line: string | undefined): line is string {
  return line !== undefined && line.includes("|") && line.trim() !== "";
}

/**
 * The table whose run of pipe lines holds line `index`: the whole run counts,
 * so its first line must be the header and its second a delimiter row.
 * Null when the line is no table line or the run is no table.
 */
export function findTable(lineAt: LineAt, index: number): MarkdownTable | null {
  if (!isTableLine(lineAt(index))) {
    return null;
  }
  let start = index;
  while (isTableLine(lineAt(start - 1))) {
    start -= 1;
  }
  let end = index;
  while (isTableLine(lineAt(end + 1))) {
    end += 1;
  }
  const delimiter = lineAt(start + 1);
  if (end - start < 1 || delimiter === undefined || !isDelimiterRow(delimiter)) {
    return null;
  }
  const header = splitTableRow(lineAt(start) ?? "");
  const align = splitTableRow(delimiter).map(alignmentOf).slice(0, header.length);
  while (align.length < header.length) {
    align.push("");
  }
  const rows: string[][] = [];
  for (let line = start + 2; line <= end; line += 1) {
    rows.push(splitTableRow(lineAt(line) ?? ""));
  }
  return { start, end, header, align, rows };
}

/** The table column of a position in a line: the pipes before it, not counting a leading one. */
export function tableColumnAt(text: string, column: number): number {
  const before = text.slice(0, column);
  const pipes = before.split("|").length - 1;
  return Math.max(0, text.trimStart().startsWith("|") ? pipes - 1 : pipes);
}

function delimiterCell(width: number, align: Alignment): string {
  switch (align) {
    case "c":
      return `:${"-".repeat(width - 2)}:`;
    case "l":
      return `:${"-".repeat(width - 1)}`;
    case "r":
      return `${"-".repeat(width - 1)}:`;
    case "":
      return "-".repeat(width);
  }
}

/**
 * The table written out: every row cut or padded to the header's columns,
 * each column as wide as its longest cell (at least 3), cells padded on the
 * right, the delimiter row marking the alignments. No cell text is cut.
 */
export function formatTable(table: MarkdownTable): string[] {
  const n = table.header.length;
  const rows = table.rows.map((row) => Array.from({ length: n }, (_, c) => row[c] ?? ""));
  const widths = table.header.map((cell, c) => Math.max(3, cell.length, ...rows.map((row) => row[c]!.length)));
  const line = (cells: readonly string[]) => `| ${cells.map((cell, c) => cell.padEnd(widths[c]!)).join(" | ")} |`;
  return [
    line(table.header),
    line(widths.map((width, c) => delimiterCell(width, table.align[c] ?? ""))),
    ...rows.map(line),
  ];
}

/** The lines of an editor text by 0-based index, without copying the text. */
export function lineAtOf(doc: Text): LineAt {
  return (index) => (index >= 0 && index < doc.lines ? doc.line(index + 1).text : undefined);
}

/** The table around the main cursor, with the cursor's column and body row; null outside a table. */
export function tableAtCursor(state: EditorState): TableAtCursor | null {
  const head = state.selection.main.head;
  const line = state.doc.lineAt(head);
  const index = line.number - 1;
  const table = findTable(lineAtOf(state.doc), index);
  if (!table) {
    return null;
  }
  const column = Math.min(tableColumnAt(line.text, head - line.from), table.header.length - 1);
  return { table, column, bodyRow: index - (table.start + 2) };
}

/** The table after an action at the cursor's column and body row. */
export function tableAfter(action: TableAction, at: TableAtCursor): MarkdownTable {
  const { table, column, bodyRow } = at;
  const header = [...table.header];
  const align = [...table.align];
  const rows = table.rows.map((row) => [...row]);
  switch (action) {
    case "row+":
      rows.splice(Math.max(0, bodyRow + 1), 0, header.map(() => ""));
      break;
    case "row-":
      if (bodyRow >= 0) {
        rows.splice(bodyRow, 1);
      }
      break;
    case "col+":
      header.splice(column + 1, 0, "Column");
      align.splice(column + 1, 0, "");
      for (const row of rows) {
        row.splice(column + 1, 0, "");
      }
      break;
    case "col-":
      if (header.length > 1) {
        header.splice(column, 1);
        align.splice(column, 1);
        for (const row of rows) {
          row.splice(column, 1);
        }
      }
      break;
    case "left":
    case "center":
    case "right":
      align[column] = action === "left" ? "l" : action === "center" ? "c" : "r";
      break;
    case "format":
      break;
  }
  return { ...table, header, align, rows };
}

/**
 * Applies a table action at the main cursor: the whole table is rewritten
 * formatted and the cursor goes to its first character. Null outside a table.
 */
export function tableActionSpec(state: EditorState, action: TableAction): TransactionSpec | null {
  const at = tableAtCursor(state);
  if (!at) {
    return null;
  }
  const from = state.doc.line(at.table.start + 1).from;
  const to = state.doc.line(at.table.end + 1).to;
  return {
    changes: { from, to, insert: formatTable(tableAfter(action, at)).join("\n") },
    selection: EditorSelection.cursor(from),
    scrollIntoView: true,
  };
}

/** The table that "Insert table" puts on a new line after the main cursor's line. */
const NEW_TABLE = "\n| Column 1 | Column 2 |\n| --- | --- |\n|  |  |\n";

/** Inserts a new two-column table after the cursor's line; the cursor goes to the end of its empty row. */
export function insertTableSpec(state: EditorState): TransactionSpec {
  const at = state.doc.lineAt(state.selection.main.head).to;
  return {
    changes: { from: at, insert: NEW_TABLE },
    selection: EditorSelection.cursor(at + NEW_TABLE.length - 1),
    scrollIntoView: true,
  };
}
