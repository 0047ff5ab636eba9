// One swara row of a grid, and one konnakkol line, drawn from their views
// (model/cells.ts) and redrawn in place: only the cells that changed are new.
// Every text from the note (swaras, syllables, meanings, sollus, messages)
// enters as text.

import { el } from "../../shell/frame";
import type { NotationMeta, NotationRow, NoteCell, SolluCell } from "../notation";
import { blockActions } from "./actions";
import { konnakkolCells, rowView, sliceCells, type LineCells, type LineView, type RowSegment, type RowView } from "./model/cells";
import type { WesternSettings } from "./model/grid";
import { buttonTexts } from "./model/strings";
import { drawCells, drawKeyed, reconcile, type KeyedPiece } from "./patch";
import type { GridSetting } from "./render";

// A segment's cells, line by line, in the line elements it already has (kept
// by their classes) or new ones.
function drawSegment(element: HTMLElement, lines: readonly LineView[], { start, end }: RowSegment): void {
  const drawn = lines.map(({ className, cells }) => {
    const line = [...element.children].find((child): child is HTMLElement => child.className === className) ?? el("div", className);
    drawCells(line, sliceCells(cells, start, end), "none");
    return line;
  });
  reconcile(element, drawn);
}

/**
 * Draws a row's view into `element` (a new one, or a row drawn before): its
 * avartanas, their segments, and in each segment a piece of every line. A
 * segment whose cells did not change keeps its element; one typed into keeps
 * its lines and has only the cells that changed drawn anew.
 */
export function drawRow(element: HTMLElement, view: RowView): void {
  if (element.className !== view.className) {
    element.className = view.className;
  }
  const segmentKey = ({ start, end }: RowSegment): string =>
    view.lines.reduce((key, line) => `${key}\u0003${line.className}\u0003${line.cells.keys.slice(start, end).join("\u0002")}`, "");
  drawKeyed(
    element,
    view.avartanas.map((segments) => {
      const pieces: KeyedPiece[] = segments.map((segment) => ({
        kind: "segment",
        key: segmentKey(segment),
        draw: (drawn = el("div", "cn-seg")) => {
          drawSegment(drawn, view.lines, segment);
          return drawn;
        },
      }));
      return {
        kind: "avartana",
        key: pieces.map((piece) => piece.key).join("\u0004"),
        draw: (drawn = el("div", "cn-avartana")) => {
          drawKeyed(drawn, pieces);
          return drawn;
        },
      };
    }),
  );
}

/** A swara row's element, drawn from its `rowView` (which says what each argument does). */
export function renderNotationRow(
  row: NotationRow,
  bad: ReadonlyMap<NoteCell, string>,
  compare: readonly string[] | undefined,
  western: WesternSettings | undefined,
): HTMLDivElement {
  const element = el("div");
  drawRow(element, rowView(row, bad, compare, western));
  return element;
}

/** What a konnakkol line's play button plays: the line's sollus as last drawn, its block's header and the line's gati. */
interface KonnakkolSource {
  sollus: SolluCell[];
  meta: NotationMeta;
  gati: number | undefined;
}

const konnakkolSources = new WeakMap<HTMLElement, KonnakkolSource>();

// Reads what to play when pressed, so that a line kept while its block's
// header changed plays with the new header.
function konnakkolButton(line: HTMLElement): HTMLButtonElement {
  const button = el("button", "cn-kb", buttonTexts.konnakkol);
  button.type = "button";
  button.title = buttonTexts.konnakkolTitle;
  button.addEventListener("click", () => {
    const source = konnakkolSources.get(line);
    const play = blockActions.playKonnakkolLine;
    if (source !== undefined && play !== undefined) {
      void play(source.sollus, source.meta, source.gati);
    }
  });
  return button;
}

/**
 * Draws a konnakkol line into `line` (a new one, or a line drawn before): its
 * play button (when playback is in this build and the line is drawn for the
 * window) plays these sollus with this header from now on, and only the
 * cells that changed are drawn anew. `shown` gives the sollus' cells when the
 * caller has them already, or says that the line shows them as it is.
 */
export function drawKonnakkolLine(
  line: HTMLElement,
  sollus: SolluCell[],
  meta: NotationMeta,
  gati: number | undefined,
  shown?: LineCells | "as drawn",
  setting: GridSetting = "window",
): void {
  konnakkolSources.set(line, { sollus, meta, gati });
  const first = line.firstElementChild;
  const button = first !== null && first.classList.contains("cn-kb") ? first : null;
  const play = blockActions.playKonnakkolLine !== undefined && setting === "window";
  if (play && button === null) {
    line.prepend(konnakkolButton(line));
  } else if (!play && button !== null) {
    button.remove();
  } else if (shown === "as drawn") {
    return;
  }
  // A blank between the sollus: the grid lays them out with gaps, but an
  // exported page without the interface's sheet shows them as plain text.
  drawCells(line, shown === undefined || shown === "as drawn" ? konnakkolCells(sollus) : shown, "blank");
}

/** A konnakkol line: its play button (when playback is in this build), bars and sollus. */
export function renderKonnakkolLine(sollus: SolluCell[], meta: NotationMeta, gati: number | undefined): HTMLDivElement {
  const line = el("div", "cn-konnakkol");
  drawKonnakkolLine(line, sollus, meta, gati);
  return line;
}
