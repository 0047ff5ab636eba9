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

/** One element drawn by `keyedElements` (or `drawKeyed`). */
export interface KeyedPiece {
  /** What kind of element it is: only an element of its kind is drawn into. */
  readonly kind: string;
  /** Equal keys draw equal elements: an earlier element of this kind and key is kept as it is. */
  readonly key: string;
  /** Draws the piece into an earlier element of its kind that showed something else, or into a new one. */
  draw: (element?: HTMLElement) => HTMLElement;
  /** Brings a kept element up to what its key leaves out. */
  keep?: (element: HTMLElement) => void;
}

/** The elements of an owner's last drawing, by kind and key and by kind in order, for its next drawing. */
interface DrawnPieces {
  byKey: Map<string, HTMLElement[]>;
  byKind: Map<string, HTMLElement[]>;
}

const drawnPieces = new WeakMap<object, DrawnPieces>();

/**
 * The pieces' elements, in order, for `owner` (what they were drawn for).
 * An element of `owner`'s last drawing whose kind and key are unchanged is
 * kept; a piece whose key is new is drawn into the earlier element of its
 * kind at its place (the n-th row into the n-th row) when no other piece
 * kept that one, so that typing into a line redraws the cells typed rather
 * than the line. Where the elements stand is the caller's to say.
 */
export function keyedElements(owner: object, pieces: readonly KeyedPiece[]): HTMLElement[] {
  const earlier = drawnPieces.get(owner);
  const taken = new Map<string, number>();
  const claimed = new Set<HTMLElement>();
  // Equal pieces (a repeated line) take the earlier elements of their key in order.
  const kept = pieces.map(({ kind, key }) => {
    const id = `${kind}:${key}`;
    const index = taken.get(id) ?? 0;
    taken.set(id, index + 1);
    const element = earlier?.byKey.get(id)?.[index];
    if (element !== undefined) {
      claimed.add(element);
    }
    return element;
  });
  const drawn: DrawnPieces = { byKey: new Map(), byKind: new Map() };
  const add = (map: Map<string, HTMLElement[]>, key: string, element: HTMLElement): void => {
    const list = map.get(key);
    if (list === undefined) {
      map.set(key, [element]);
    } else {
      list.push(element);
    }
  };
  const elements = pieces.map((piece, index) => {
    const ordinal = drawn.byKind.get(piece.kind)?.length ?? 0;
    let element = kept[index];
    if (element !== undefined) {
      piece.keep?.(element);
    } else {
      const before = earlier?.byKind.get(piece.kind)?.[ordinal];
      const free = before !== undefined && !claimed.has(before) ? before : undefined;
      if (free !== undefined) {
        claimed.add(free);
      }
      element = piece.draw(free);
    }
    add(drawn.byKey, `${piece.kind}:${piece.key}`, element);
    add(drawn.byKind, piece.kind, element);
    return element;
  });
  drawnPieces.set(owner, drawn);
  return elements;
}

/** Makes `parent`'s children the pieces' elements, kept and redrawn as `keyedElements` says. */
export function drawKeyed(parent: HTMLElement, pieces: readonly KeyedPiece[]): void {
  reconcile(parent, keyedElements(parent, pieces));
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
