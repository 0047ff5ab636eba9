// What a swara row and a konnakkol line show, cell by cell, as plain records:
// the page draws its spans from them, and compares them to redraw only the
// cells that changed.

import type { NotationCell, NotationRow, NoteCell, SolluCell } from "../../notation";
import { noteKey, westernName, type WesternSettings } from "./grid";
import { gridTexts } from "./strings";

/** One span of a line: its classes and text, a title (a validation message), and dimmed (a rest). */
export interface CellView {
  readonly className: string;
  readonly text: string;
  readonly title?: string;
  readonly dim?: true;
}

/**
 * The cells of one line as the page draws them: a key per cell (equal keys
 * draw equal spans), and each cell made on demand, so that a line of
 * thousands of cells of which one changed makes one.
 */
export interface LineCells {
  readonly keys: readonly string[];
  cell(index: number): CellView;
}

/** One line of a row ("cn-line cn-swaras", …) and its cells. */
export interface LineView {
  className: string;
  cells: LineCells;
}

/** A stretch of a row's cells that always stands on one line: from `start` up to, not including, `end`. */
export interface RowSegment {
  readonly start: number;
  readonly end: number;
}

/** A swara row: its classes, its lines in order, and where it may continue on the next line (`rowSegments`). */
export interface RowView {
  className: string;
  lines: LineView[];
  avartanas: RowSegment[][];
}

/** The text that tells two cells apart: equal keys draw equal spans. */
export function cellKey(cell: CellView): string {
  return `${cell.className}\u0001${cell.text}\u0001${cell.title ?? ""}\u0001${cell.dim === true ? "d" : ""}`;
}

/** The cells of a line from `start` up to, not including, `end`. */
export function sliceCells(cells: LineCells, start: number, end: number): LineCells {
  return { keys: cells.keys.slice(start, end), cell: (index) => cells.cell(start + index) };
}

/** Cells already made, as a line's cells. */
export function listedCells(cells: readonly CellView[]): LineCells {
  return { keys: cells.map(cellKey), cell: (index) => cells[index] ?? bar };
}

function octaveClasses(octave: number): string {
  if (octave >= 2) return " cn-tara cn-tara2";
  if (octave === 1) return " cn-tara";
  if (octave === -1) return " cn-mandra";
  if (octave <= -2) return " cn-mandra cn-mandra2";
  return "";
}

function speedClass(cell: NoteCell): string {
  const speed = cell.speed ?? 0;
  return speed >= 2 ? " cn-s2" : speed === 1 ? " cn-s1" : "";
}

const bar: CellView = { className: "cn-bar", text: "" };
const doubleBar: CellView = { className: "cn-bar cn-dbar", text: "" };

/**
 * A swara row: the swara line, and the Western, lyric and meaning lines when
 * the block has them, cell for cell. `bad` holds validation's message per
 * cell; `compare` the note keys of the row a sangati varies, whose differing
 * swaras are marked; `western` the Western settings when that line is on.
 */
export function rowView(
  row: NotationRow,
  bad: ReadonlyMap<NoteCell, string>,
  compare: readonly string[] | undefined,
  western: WesternSettings | undefined,
): RowView {
  const swaras: CellView[] = [];
  const names: CellView[] | undefined = western === undefined ? undefined : [];
  const lyrics: CellView[] | undefined = row.hasLyric ? [] : undefined;
  const meanings: CellView[] | undefined = row.hasMeaning ? [] : undefined;
  let noteIndex = 0;
  for (const cell of row.cols) {
    if (cell.kind !== "note") {
      const shown = cell.kind === "dbar" ? doubleBar : bar;
      for (const line of [swaras, names, lyrics, meanings]) {
        line?.push(shown);
      }
      continue;
    }
    if (cell.dur) {
      swaras.push({ className: `cn-dur${speedClass(cell)}`, text: cell.text });
    } else {
      const message = bad.get(cell);
      const compared = compare?.[noteIndex];
      const className =
        `cn-sw${octaveClasses(cell.octave ?? 0)}${message === undefined ? "" : " cn-bad"}${speedClass(cell)}` +
        `${cell.gamaka === undefined ? "" : " cn-gamaka"}${compared !== undefined && compared !== noteKey(cell) ? " cn-diff" : ""}` +
        `${cell.komal ? " cn-komal" : ""}${cell.tivra ? " cn-tivra" : ""}`;
      swaras.push(message === undefined ? { className, text: cell.text } : { className, text: cell.text, title: message });
      noteIndex += 1;
    }
    if (names !== undefined && western !== undefined) {
      names.push({ className: "cn-west", text: westernName(cell, western) });
    }
    lyrics?.push({ className: "cn-syl", text: cell.lyric === undefined || cell.lyric === "_" ? "" : cell.lyric });
    meanings?.push({
      className: "cn-mean",
      text: cell.meaning === undefined || cell.meaning === "_" ? "" : cell.meaning.replace(/_/g, " "),
    });
  }
  const lines: LineView[] = [{ className: "cn-line cn-swaras", cells: listedCells(swaras) }];
  for (const [className, cells] of [["cn-line cn-western", names], ["cn-line cn-lyrics", lyrics], ["cn-line cn-meaning", meanings]] as const) {
    if (cells !== undefined) {
      lines.push({ className, cells: listedCells(cells) });
    }
  }
  return { className: row.hasLyric ? "cn-row" : "cn-row cn-row-flow", lines, avartanas: rowSegments(row.cols, lines.length) };
}

/**
 * Where a row of `lines` lines may continue on the next line when the page is
 * narrower than the row (on paper, where nothing scrolls): at a bar, an
 * avartana's end before any other. The cells are cut after every bar into
 * segments, and the segments gathered into avartanas, each ended by a double
 * bar. Each segment keeps its lines' cells in its own columns, so every
 * syllable, Western name and meaning stays under its swara wherever the row
 * breaks. A row of swaras alone is one segment: with nothing under its swaras
 * to keep in their columns, its line wraps between any two cells.
 */
export function rowSegments(cols: readonly NotationCell[], lines: number): RowSegment[][] {
  if (lines === 1) {
    return [[{ start: 0, end: cols.length }]];
  }
  const avartanas: RowSegment[][] = [];
  let segments: RowSegment[] = [];
  let start = 0;
  cols.forEach((cell, index) => {
    if (cell.kind === "note") {
      return;
    }
    segments.push({ start, end: index + 1 });
    start = index + 1;
    if (cell.kind === "dbar") {
      avartanas.push(segments);
      segments = [];
    }
  });
  if (start < cols.length || avartanas.length === 0) {
    segments.push({ start, end: cols.length });
  }
  if (segments.length > 0) {
    avartanas.push(segments);
  }
  return avartanas;
}

const rest: CellView = { className: "cn-sollu", text: gridTexts.rest, dim: true };

function konnakkolCell(cell: SolluCell | undefined): CellView {
  if (cell === undefined || cell.kind !== "sollu") {
    return cell?.kind === "dbar" ? doubleBar : bar;
  }
  if (cell.rest) {
    return rest;
  }
  return { className: cell.accent ? "cn-sollu cn-sollu-acc" : "cn-sollu", text: cell.text };
}

// A sollu's key is its text after a letter for its look: no other cell has one like it.
function konnakkolKey(cell: SolluCell): string {
  if (cell.kind !== "sollu") {
    return cell.kind === "dbar" ? "||" : "|";
  }
  return cell.rest ? "-" : `${cell.accent ? "A" : "s"}${cell.text}`;
}

/** The cells of a konnakkol line: a bar per bar, a sollu per sollu (accented or not), "·" dimmed for a rest. */
export function konnakkolCells(sollus: readonly SolluCell[]): LineCells {
  return { keys: sollus.map(konnakkolKey), cell: (index) => konnakkolCell(sollus[index]) };
}
