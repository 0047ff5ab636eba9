// The command palette's rows and its state: quick-open over the listing's
// notes, command mode (input beginning with ">") over the palette's commands.
// No DOM here.

import type { FileEntry } from "../../backend/records";
import { rankByMatch } from "../../lib";
import type { Action } from "../actions/model";

/** One listed row: a command or a note, with its matched positions. */
export type PaletteRow =
  | { kind: "command"; entry: Action; positions: number[] }
  | { kind: "file"; entry: FileEntry; positions: number[] };

const QUICK_OPEN_LIMIT = 50;

/** The rows for an input value: commands after ">", notes otherwise (at most 50). */
export function paletteRowsFor(value: string, commands: readonly Action[], files: readonly FileEntry[]): PaletteRow[] {
  if (value.startsWith(">")) {
    return rankByMatch(commands, (entry) => entry.title ?? "", value.slice(1).trim()).map(({ item, positions }) => ({
      kind: "command",
      entry: item,
      positions,
    }));
  }
  return rankByMatch(files, (entry) => entry.rel, value.trim(), QUICK_OPEN_LIMIT).map(({ item, positions }) => ({
    kind: "file",
    entry: item,
    positions,
  }));
}

/** The rows listed and the selected one. */
export interface PaletteState {
  readonly rows: readonly PaletteRow[];
  /** Index of the selected row. */
  readonly selection: number;
}

let state: PaletteState = { rows: [], selection: 0 };

/** The palette's state as it is now. */
export function paletteState(): PaletteState {
  return state;
}

/** Lists new rows with the first one selected. */
export function showRows(rows: readonly PaletteRow[]): void {
  state = { rows: [...rows], selection: 0 };
}

/** Selects a row by index. */
export function selectRow(index: number): void {
  state = { ...state, selection: index };
}

/** Moves the selection by `step` rows, staying on the first and the last. */
export function moveSelection(step: number): void {
  selectRow(Math.max(0, Math.min(state.rows.length - 1, state.selection + step)));
}
