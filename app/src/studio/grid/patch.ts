// Redrawing in place: a parent's children made a wanted list, and a line's
// cells redrawn only where they changed. A node left alone is not styled,
// laid out or painted again, so typing into a line of thousands of cells
// costs the cells typed, not the line.

import { el } from "../../shell/frame";
import type { CellView, LineCells } from "./model/cells";

/**
 * Makes `parent`'s children the `wanted` nodes in order, leaving in place
 * every node that already stands where it should: a node that is moved or
 * added is laid out again, one left alone is not.
 */
export function reconcile(parent: HTMLElement, wanted: readonly Node[]): void {
  const keep = new Set(wanted);
  let current = parent.firstChild;
  const dropUnwanted = (): void => {
    while (current !== null && !keep.has(current)) {
      const next: ChildNode | null = current.nextSibling;
      current.remove();
      current = next;
    }
  };
  for (const node of wanted) {
    dropUnwanted();
    if (node === current) {
      current = current.nextSibling;
    } else {
      parent.insertBefore(node, current);
    }
  }
  dropUnwanted();
  while (current !== null) {
    const next: ChildNode | null = current.nextSibling;
    current.remove();
    current = next;
  }
}

/** How a line's cells stand: side by side, or each after a blank (read as words where no sheet lays them out). */
export type CellGaps = "none" | "blank";

/** What a line was last drawn with: each cell's key and span, in order. */
interface DrawnCells {
  keys: readonly string[];
  spans: readonly HTMLElement[];
}

const drawnCells = new WeakMap<HTMLElement, DrawnCells>();

function drawCell(cell: CellView): HTMLElement {
  const span = el("span", cell.className, cell.text);
  if (cell.title !== undefined) {
    span.title = cell.title;
  }
  if (cell.dim === true) {
    span.style.opacity = "0.45";
  }
  return span;
}

// With blanks between cells, every span but the line's first child follows a
// blank: the spans where kept and new cells meet are put right.
function fixBlank(span: HTMLElement | undefined): void {
  const before = span?.previousSibling;
  if (span === undefined || before === null || before === undefined) {
    return;
  }
  if (before.nodeType === Node.TEXT_NODE) {
    if (before.previousSibling === null) {
      before.remove();
    }
  } else {
    span.before(" ");
  }
}

/**
 * Draws `cells` as the spans of `line`, after whatever else the line starts
 * with. The cells before the first and after the last that differ from the
 * line's last drawing keep their spans; only those between are made and
 * drawn anew.
 */
export function drawCells(line: HTMLElement, cells: LineCells, gaps: CellGaps): void {
  const { keys } = cells;
  const before = drawnCells.get(line) ?? { keys: [], spans: [] };
  const shorter = Math.min(keys.length, before.keys.length);
  let head = 0;
  while (head < shorter && keys[head] === before.keys[head]) {
    head += 1;
  }
  let tail = 0;
  while (tail < shorter - head && keys[keys.length - 1 - tail] === before.keys[before.keys.length - 1 - tail]) {
    tail += 1;
  }
  const kept = before.spans.slice(before.spans.length - tail);
  for (const span of before.spans.slice(head, before.spans.length - tail)) {
    const blank = span.previousSibling;
    if (gaps === "blank" && blank !== null && blank.nodeType === Node.TEXT_NODE) {
      blank.remove();
    }
    span.remove();
  }
  const fresh: HTMLElement[] = [];
  for (let index = head; index < keys.length - tail; index += 1) {
    fresh.push(drawCell(cells.cell(index)));
  }
  if (fresh.length > 0) {
    // Before the first kept cell after them, and before its blank.
    const next = kept[0] ?? null;
    const blank = next?.previousSibling ?? null;
    const anchor = gaps === "blank" && blank !== null && blank.nodeType === Node.TEXT_NODE ? blank : next;
    // One insertion for all the new cells.
    const fragment = document.createDocumentFragment();
    for (const span of fresh) {
      if (gaps === "blank") {
        fragment.append(" ");
      }
      fragment.append(span);
    }
    line.insertBefore(fragment, anchor);
  }
  const spans = head === before.spans.length && fresh.length === 0 ? before.spans : [...before.spans.slice(0, head), ...fresh, ...kept];
  if (gaps === "blank") {
    fixBlank(spans[0]);
    fixBlank(fresh[0]);
    fixBlank(kept[0]);
  }
  drawnCells.set(line, { keys, spans });
}
