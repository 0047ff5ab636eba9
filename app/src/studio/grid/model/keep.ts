// What a grid keeps together on paper. A heading at a page's foot with its
// row on the next page reads as a heading of nothing, so each heading stands
// in one run with the headings after it and the row or konnakkol line they
// lead to; every other item is a run of its own. The block's own header goes
// with the first run.

/** The kinds of a grid's items. */
export type GridItemKind = "section" | "sangati" | "row" | "konnakkol";

/** A run of a grid's items, from `start` up to, not including, `end`, that paper never parts. */
export interface KeptRun {
  readonly start: number;
  readonly end: number;
}

/** The grid's items of these kinds cut into runs kept together on paper, in order, covering every item. */
export function keptRuns(kinds: readonly GridItemKind[]): KeptRun[] {
  const runs: KeptRun[] = [];
  let start = 0;
  kinds.forEach((kind, index) => {
    if (kind === "row" || kind === "konnakkol") {
      runs.push({ start, end: index + 1 });
      start = index + 1;
    }
  });
  // Headings with nothing after them stay together at the grid's end.
  if (start < kinds.length) {
    runs.push({ start, end: kinds.length });
  }
  return runs;
}
