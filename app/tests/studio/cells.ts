// Compact text forms of cells, so that fixtures can state whole rows on one line.

import type { NotationCell, SolluCell } from "../../src/studio/notation";

/**
 * A cell as one short token: "|" and "||" for bars; an extender as its text;
 * a swara as its text, octave marks, "!" when the octave was written, the
 * gamaka, then "_k" komal or "_t" tivra; an unmatched token as "?" and its
 * text; "@n" appended for speed n.
 */
export function cellCode(cell: NotationCell): string {
  if (cell.kind !== "note") {
    return cell.kind === "bar" ? "|" : "||";
  }
  const speed = cell.speed === undefined ? "" : `@${cell.speed}`;
  if (cell.dur) {
    return cell.text + speed;
  }
  if (cell.octave === undefined) {
    return `?${cell.text}${speed}`;
  }
  const marks = cell.octave > 0 ? "+".repeat(cell.octave) : "-".repeat(-cell.octave);
  return (
    cell.text + marks + (cell.octExplicit ? "!" : "") + (cell.gamaka ?? "") +
    (cell.komal ? "_k" : "") + (cell.tivra ? "_t" : "") + speed
  );
}

/** A row of cells as their codes joined by blanks. */
export function rowCode(cells: readonly NotationCell[]): string {
  return cells.map(cellCode).join(" ");
}

/** A sollu as one token: bars as written, a rest "-", a sollu's text with "*" when accented and "/n" when held n. */
export function solluCode(cell: SolluCell): string {
  if (cell.kind !== "sollu") {
    return cell.kind === "bar" ? "|" : "||";
  }
  if (cell.rest) {
    return "-";
  }
  return cell.text + (cell.accent ? "*" : "") + (cell.hold === undefined ? "" : `/${cell.hold}`);
}
