// A notation block as readers see it: header, kriya line, buttons, the swara
// grid with sections, sangatis and konnakkol lines, the Western remark and
// the advisory notes of validation. The same element serves the preview, the
// exports and the editor's live grids, where it is patched in place as the
// user types (`updateNotationBlock`): rows and lines that did not change keep
// their elements, and a line typed into has only its changed cells drawn anew,
// so that the browser lays out and paints again no more than what changed.

import { el } from "../../shell/frame";
import { checkNotationBlock, type NotationBlock, type NotationRow, type NoteCell } from "../notation";
import { renderBlockButtons } from "./buttons";
import { renderNotationHeader } from "./header";
import { installSharedSheet } from "./shared-sheet";
import { konnakkolCells, rowView } from "./model/cells";
import { hasNotes, kriyaLine, noteKey, westernRemark, westernSettings } from "./model/grid";
import { gridTexts } from "./model/strings";
import { drawKeyed, reconcile, type KeyedPiece } from "./patch";
import { drawKonnakkolLine, drawRow } from "./row";

/** The kinds of a grid's children. */
type PieceKind = "section" | "sangati" | "row" | "konnakkol";

/** One child of the grid: what it shows as one text, and how to draw it. */
interface GridPiece extends KeyedPiece {
  kind: PieceKind;
}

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

function fill(root: HTMLElement, block: NotationBlock, setting: GridSetting): void {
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
  if (hasNotes(block) && setting === "window") {
    children.push(renderBlockButtons(block, root));
  }
  const grid = root.querySelector<HTMLElement>(":scope > .cn-grid") ?? el("div", "cn-grid");
  drawKeyed(grid, gridPieces(block, check.bad, setting));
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
