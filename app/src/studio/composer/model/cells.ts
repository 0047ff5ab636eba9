// The note palette's and cell entry's pure parts: the swaras offered, octave
// suffixes, and the cells of one avartana with their bars.

import { talaAngaLengths, talaByName } from "../../notation/index";

/** The swara buttons of both panels, in order. */
export const paletteSwaras: readonly string[] = ["S", "R1", "R2", "G2", "G3", "M1", "M2", "P", "D1", "D2", "N2", "N3"];

/** A swara with the octave's suffix: "+" for tara (1), "-" for mandra (−1). */
export function withOctave(swara: string, octave: number): string {
  return swara + (octave > 0 ? "+" : octave < 0 ? "-" : "");
}

/** The cells of one avartana and the positions that open an anga. */
export interface CellGrid {
  cells: string[];
  active: number;
  /** Cell indexes (above 0) that a bar precedes. */
  boundaries: ReadonlySet<number>;
}

/** An empty grid for a tala ("" or unknown: `count` cells, 8 when unreadable, without bars). */
export function cellGrid(tala: string, count: number): CellGrid {
  const angas = tala === "" ? [] : talaAngaLengths(talaByName(tala));
  const boundaries = new Set<number>();
  let total = 0;
  for (const length of angas) {
    if (total > 0) {
      boundaries.add(total);
    }
    total += length;
  }
  const size = angas.length > 0 ? total : Number.isInteger(count) && count >= 1 && count <= 64 ? count : 8;
  return { cells: Array<string>(size).fill(""), active: 0, boundaries };
}

/** Fills the active cell and moves on; the last cell stays active. */
export function fillCell(grid: CellGrid, text: string): void {
  grid.cells[grid.active] = text;
  grid.active = Math.min(grid.active + 1, grid.cells.length - 1);
}

/** Clears the active cell when filled, else steps back one (not before the first) and clears that. */
export function backCell(grid: CellGrid): void {
  if (grid.cells[grid.active] === "") {
    grid.active = Math.max(0, grid.active - 1);
  }
  grid.cells[grid.active] = "";
}

/** The avartana as a swara line: bars at the anga boundaries, "," for empty cells, "||" at the end, and a line break. */
export function avartanaText(grid: CellGrid): string {
  const tokens = grid.cells.flatMap((cell, index) => [...(grid.boundaries.has(index) ? ["|"] : []), cell || ","]);
  return [...tokens, "||"].join(" ") + "\n";
}
