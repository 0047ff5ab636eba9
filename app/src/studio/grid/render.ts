// A notation block as readers see it: header, kriya line, buttons, the swara
// grid with sections, sangatis and konnakkol lines, the Western remark and
// the advisory notes of validation. The same element serves the preview, the
// exports and the editor's live grids, where it is patched in place as the
// user types (`updateNotationBlock`): rows and lines that did not change keep
// their elements, and a line typed into has only its changed cells drawn anew,
// so that the browser lays out and paints again no more than what changed.
// Paper may break a block between the runs of its grid (model/keep.ts): the
// header stands in one box with the first run, and each later run of more
// than one item in a box of its own, which paper never breaks inside and the
// screen does not draw.

import { el } from "../../shell/frame";
import { checkNotationBlock, type NotationBlock, type NotationRow, type NoteCell } from "../notation";
import { renderBlockButtons } from "./buttons";
import { renderNotationHeader } from "./header";
import { installSharedSheet } from "./shared-sheet";
import { konnakkolCells, rowView } from "./model/cells";
import { hasNotes, kriyaLine, noteKey, westernRemark, westernSettings } from "./model/grid";
import { gridTexts } from "./model/strings";
import { keptRuns, type GridItemKind, type KeptRun } from "./model/keep";
import { keyedElements, reconcile, type KeyedPiece } from "./patch";
import { drawKonnakkolLine, drawRow } from "./row";

/** One item of the grid: what it shows as one text, and how to draw it. */
interface GridPiece extends KeyedPiece {
  kind: GridItemKind;
}

/** The block's lead: its header, kriya line and buttons with the grid's first run. */
const leadClass = "cn-lead";
/** A run of grid items after the first that paper keeps together. */
const keepClass = "cn-keep";

/**
 * Where a block is drawn: in the window, where its play button, speed
 * slider, tool buttons and konnakkol play buttons act; or on a page of its
 * own (an exported file, a print), where nothing could run them, so it
 * carries none.
 */
export type GridSetting = "window" | "page";

/** The note keys of a row's swaras (extenders left out), in order. */
function noteKeys(row: NotationRow): string[] {
  return row.cols.flatMap((cell) => (cell.kind === "note" && !cell.dur ? [noteKey(cell)] : []));
}

function gridPieces(block: NotationBlock, bad: ReadonlyMap<NoteCell, string>, setting: GridSetting): GridPiece[] {
  const pieces: GridPiece[] = [];
  const western = westernSettings(block.meta);
  let sangatis = 0;
  let lastRow: NotationRow | undefined;
  let afterSangati = false;
  const labelled = (kind: "section" | "sangati", label: string): GridPiece => ({
    kind,
    key: label,
    draw: (element = el("div", `cn-${kind}`)) => {
      element.textContent = label;
      return element;
    },
  });
  for (const item of block.items) {
    switch (item.kind) {
      case "section":
        sangatis = 0;
        lastRow = undefined;
        afterSangati = false;
        pieces.push(labelled("section", item.label));
        break;
      case "sangati":
        sangatis += 1;
        afterSangati = true;
        pieces.push(labelled("sangati", item.label === "" ? gridTexts.sangati(sangatis) : item.label));
        break;
      case "konnakkol": {
        const { sollus, gati } = item;
        const cells = konnakkolCells(sollus);
        pieces.push({
          kind: "konnakkol",
          key: cells.keys.join("\u0002"),
          draw: (element = el("div", "cn-konnakkol")) => {
            drawKonnakkolLine(element, sollus, block.meta, gati, cells, setting);
            return element;
          },
          keep: (element) => drawKonnakkolLine(element, sollus, block.meta, gati, "as drawn", setting),
        });
        break;
      }
      case "row": {
        // A row after a sangati heading is compared with the row before the heading.
        const compare = afterSangati && lastRow !== undefined ? noteKeys(lastRow) : undefined;
        const view = rowView(item, bad, compare, western);
        pieces.push({
          kind: "row",
          key: view.lines.reduce((key, line) => `${key}\u0003${line.className}\u0003${line.cells.keys.join("\u0002")}`, view.className),
          draw: (element = el("div")) => {
            drawRow(element, view);
            return element;
          },
        });
        lastRow = item;
        afterSangati = false;
        break;
      }
    }
  }
  return pieces;
}

/** The element of a run of grid items that paper keeps together: one item alone, or more in a wrapper that draws no box on screen. */
function keptBox(members: HTMLElement[], wrappers: Set<HTMLElement>): HTMLElement {
  if (members.length === 1) {
    return members[0]!;
  }
  // The wrapper that held the run's first item, so that a redraw moves no more than what changed.
  const earlier = members[0]!.parentElement;
  const wrapper = earlier !== null && earlier.classList.contains(keepClass) && !wrappers.has(earlier) ? earlier : el("div", keepClass);
  wrappers.add(wrapper);
  return wrapper;
}

/**
 * Lays the block out in its lead (header, kriya line, buttons and the grid's
 * first run, which paper keeps together) and the rest of the grid, each
 * further run of more than one item in a wrapper of its own. Items move
 * between wrappers without being drawn again.
 */
function placeGrid(root: HTMLElement, above: HTMLElement[], items: HTMLElement[], runs: readonly KeptRun[]): HTMLElement[] {
  const lead = root.querySelector<HTMLElement>(`:scope > .${leadClass}`) ?? el("div", leadClass);
  const first = lead.querySelector<HTMLElement>(":scope > .cn-grid") ?? el("div", "cn-grid");
  const [firstRun, ...laterRuns] = runs;
  const wrappers = new Set<HTMLElement>();
  // Wrappers are chosen before anything moves: an item's parent names its wrapper of the last drawing.
  const later = laterRuns.map(({ start, end }) => {
    const members = items.slice(start, end);
    return { members, box: keptBox(members, wrappers) };
  });
  reconcile(first, firstRun === undefined ? [] : items.slice(firstRun.start, firstRun.end));
  reconcile(lead, [...above, first]);
  if (later.length === 0) {
    return [lead];
  }
  const rest = root.querySelector<HTMLElement>(":scope > .cn-grid") ?? el("div", "cn-grid");
  for (const { members, box } of later) {
    if (box !== members[0]) {
      reconcile(box, members);
    }
  }
  reconcile(rest, later.map(({ box }) => box));
  return [lead, rest];
}

function fill(root: HTMLElement, block: NotationBlock, setting: GridSetting): void {
  const check = checkNotationBlock(block);
  const above: HTMLElement[] = [];
  const header = renderNotationHeader(block.meta);
  if (header !== null) {
    above.push(header);
  }
  const kriya = kriyaLine(block);
  if (kriya !== undefined) {
    const line = el("div", "cn-kriya", kriya.text);
    line.title = kriya.title;
    above.push(line);
  }
  if (hasNotes(block) && setting === "window") {
    above.push(renderBlockButtons(block, root));
  }
  const pieces = gridPieces(block, check.bad, setting);
  const children = placeGrid(root, above, keyedElements(root, pieces), keptRuns(pieces.map((piece) => piece.kind)));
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

/**
 * The rendered element of a block, drawn for the window unless `setting`
 * says otherwise; validates the block itself and never fails on a parsed
 * block.
 */
export function renderNotationBlock(block: NotationBlock, setting: GridSetting = "window"): HTMLDivElement {
  installSharedSheet();
  const root = el("div", "cn-block");
  fill(root, block, setting);
  return root;
}

/**
 * Redraws a rendered block for the block's new content in place: the header,
 * buttons and notes are drawn anew; the grid keeps every row, section,
 * sangati and konnakkol element whose content did not change, and redraws
 * only the changed cells of one that did.
 */
export function updateNotationBlock(root: HTMLElement, block: NotationBlock): void {
  fill(root, block, "window");
}
