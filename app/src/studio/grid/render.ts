// A notation block as readers see it: header, kriya line, buttons, the swara
// grid with sections, sangatis and konnakkol lines, the Western remark and
// the advisory notes of validation. The same element serves the preview, the
// exports and the editor's live grids, where it is patched in place as the
// user types (`updateNotationBlock`) so that only the rows that changed are
// built and laid out again.

import { el } from "../../shell/frame";
import { checkNotationBlock, type NotationBlock, type NotationRow, type NoteCell } from "../notation";
import { renderBlockButtons } from "./buttons";
import { renderNotationHeader } from "./header";
import { hasNotes, kriyaLine, noteKey, westernRemark, westernSettings } from "./model/grid";
import { gridTexts } from "./model/strings";
import { renderKonnakkolLine, renderNotationRow } from "./row";

/** One child of the grid: the key under which an equal element may be reused (none: always built anew), and how to build it. */
interface GridPiece {
  key: string | undefined;
  make: () => HTMLElement;
}

/** The grid's elements by key, for the next patch of the same block. */
const builtPieces = new WeakMap<HTMLElement, Map<string, HTMLElement[]>>();

/** The note keys of a row's swaras (extenders left out), in order. */
function noteKeys(row: NotationRow): string[] {
  return row.cols.flatMap((cell) => (cell.kind === "note" && !cell.dur ? [noteKey(cell)] : []));
}

/** Everything a row shows, as one text: equal texts draw equal rows. */
function rowKey(row: NotationRow, bad: ReadonlyMap<NoteCell, string>): string {
  let key = `${row.hasLyric ? "L" : ""}${row.hasMeaning ? "M" : ""}`;
  for (const cell of row.cols) {
    key +=
      cell.kind === "note"
        ? `\u0001${cell.text}\u0003${cell.dur ? 1 : 0}${cell.speed ?? 0}\u0003${cell.octave ?? ""}\u0003${cell.gamaka ?? ""}` +
          `${cell.komal ? "k" : ""}${cell.tivra ? "t" : ""}\u0003${cell.lyric ?? "\u0004"}\u0003${cell.meaning ?? "\u0004"}\u0003${bad.get(cell) ?? ""}`
        : `\u0001${cell.kind}`;
  }
  return key;
}

function gridPieces(block: NotationBlock, bad: ReadonlyMap<NoteCell, string>): GridPiece[] {
  const pieces: GridPiece[] = [];
  const western = westernSettings(block.meta);
  const westernKey = western === undefined ? "" : `${western.saOffset}\u0001${western.raga?.name ?? ""}\u0001${western.meta.system}`;
  let sangatis = 0;
  let lastRow: NotationRow | undefined;
  let afterSangati = false;
  for (const item of block.items) {
    switch (item.kind) {
      case "section": {
        sangatis = 0;
        lastRow = undefined;
        afterSangati = false;
        const { label } = item;
        pieces.push({ key: `section:${label}`, make: () => el("div", "cn-section", label) });
        break;
      }
      case "sangati": {
        sangatis += 1;
        afterSangati = true;
        const label = item.label === "" ? gridTexts.sangati(sangatis) : item.label;
        pieces.push({ key: `sangati:${label}`, make: () => el("div", "cn-sangati", label) });
        break;
      }
      case "konnakkol":
        // Its play button holds this block's header: never reused.
        pieces.push({ key: undefined, make: () => renderKonnakkolLine(item.sollus, block.meta, item.gati) });
        break;
      case "row": {
        // A row after a sangati heading is compared with the row before the heading.
        const compare = afterSangati && lastRow !== undefined ? noteKeys(lastRow) : undefined;
        pieces.push({
          key: `row:${rowKey(item, bad)}\u0002${compare?.join("\u0001") ?? ""}\u0002${westernKey}`,
          make: () => renderNotationRow(item, bad, compare, western),
        });
        lastRow = item;
        afterSangati = false;
        break;
      }
    }
  }
  return pieces;
}

/**
 * Makes `parent`'s children the `wanted` nodes in order, leaving in place
 * every node that already stands where it should: a node that is moved or
 * added is laid out again, one left alone is not.
 */
function reconcile(parent: HTMLElement, wanted: readonly Node[]): void {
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

/** Fills the grid with the block's pieces, reusing its earlier elements whose key is unchanged. */
function fillGrid(grid: HTMLElement, pieces: readonly GridPiece[]): void {
  const earlier = builtPieces.get(grid) ?? new Map<string, HTMLElement[]>();
  const taken = new Map<string, number>();
  const built = new Map<string, HTMLElement[]>();
  const children = pieces.map(({ key, make }) => {
    if (key === undefined) {
      return make();
    }
    // Equal rows (a repeated line) take the earlier elements of their key in order.
    const index = taken.get(key) ?? 0;
    taken.set(key, index + 1);
    const element = earlier.get(key)?.[index] ?? make();
    const same = built.get(key);
    if (same === undefined) {
      built.set(key, [element]);
    } else {
      same.push(element);
    }
    return element;
  });
  reconcile(grid, children);
  builtPieces.set(grid, built);
}

function fill(root: HTMLElement, block: NotationBlock): void {
  const check = checkNotationBlock(block);
  const children: HTMLElement[] = [];
  const header = renderNotationHeader(block.meta);
  if (header !== null) {
    children.push(header);
  }
  const kriya = kriyaLine(block);
  if (kriya !== undefined) {
    const line = el("div", "cn-kriya", kriya.text);
    line.title = kriya.title;
    children.push(line);
  }
  if (hasNotes(block)) {
    children.push(renderBlockButtons(block, root));
  }
  const grid = root.querySelector<HTMLElement>(":scope > .cn-grid") ?? el("div", "cn-grid");
  fillGrid(grid, gridPieces(block, check.bad));
  children.push(grid);
  const remark = westernRemark(block.meta);
  if (remark !== undefined) {
    children.push(el("div", "cn-west-note", remark));
  }
  if (check.summary.length > 0) {
    const list = el("ul");
    list.append(...check.summary.map((message) => el("li", "", message)));
    children.push(el("div", "cn-warn", el("div", "cn-warn-head", gridTexts.advisories(check.summary.length)), list));
  }
  reconcile(root, children);
}

/** The rendered element of a block; validates the block itself and never fails on a parsed block. */
export function renderNotationBlock(block: NotationBlock): HTMLDivElement {
  const root = el("div", "cn-block");
  fill(root, block);
  return root;
}

/**
 * Redraws a rendered block for the block's new content in place: the header,
 * buttons and notes are drawn anew, the grid keeps every row, section and
 * sangati element whose content did not change.
 */
export function updateNotationBlock(root: HTMLElement, block: NotationBlock): void {
  fill(root, block);
}
