// The command palette on the page: drawing its rows, its keys and overlay.

import { splitByPositions } from "../../lib";
import { actionRegistry, paletteActions, runAction } from "../actions";
import { openNote } from "../documents";
import { byId, el, icon, keyText } from "../frame";
import { workspaceState } from "../workspace";
import { moveSelection, paletteRowsFor, paletteState, selectRow, showRows, type PaletteRow } from "./model";
import { strings } from "./strings";

function highlighted(text: string, positions: readonly number[]): HTMLElement {
  const line = el("span", "pal-main");
  for (const run of splitByPositions(text, positions)) {
    line.append(run.matched ? el("mark", "", run.text) : run.text);
  }
  return line;
}

const DOC_ICON = ["M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8z", "M14 3v5h5"];
const PROMPT_ICON = ["M5 7l5 5-5 5", "M12 17h7"];

function rowElement(row: PaletteRow, index: number): HTMLElement {
  const item = el("div", index === paletteState().selection ? "pal-item sel" : "pal-item");
  if (row.kind === "file") {
    item.append(
      icon("pal-ic", ...DOC_ICON),
      el("span", "pal-text", highlighted(row.entry.rel, row.positions), el("span", "pal-sub", row.entry.title)),
    );
  } else {
    item.append(icon("pal-ic", ...PROMPT_ICON), el("span", "pal-text", highlighted(row.entry.title ?? "", row.positions)));
    const hint = row.entry.hint ?? "";
    if (hint !== "") {
      item.append(el("span", "kbd", keyText(hint)));
    }
  }
  item.addEventListener("mousemove", () => {
    if (paletteState().selection !== index) {
      selectRow(index);
      drawList();
    }
  });
  item.addEventListener("click", () => runPaletteRow(index));
  return item;
}

function drawList(): void {
  const list = byId("palList");
  const { rows, selection } = paletteState();
  if (rows.length === 0) {
    list.replaceChildren(el("div", "pal-empty", strings.noMatches));
    return;
  }
  list.replaceChildren(...rows.map(rowElement));
  list.children[selection]?.scrollIntoView({ block: "nearest" });
}

function recompute(): void {
  const value = byId<HTMLInputElement>("palInput").value;
  showRows(paletteRowsFor(value, paletteActions(actionRegistry), workspaceState().fileListing));
  drawList();
}

/** Opens the palette, in command mode or quick-open, with the first row selected. */
export function openPalette(commandMode: boolean): void {
  const input = byId<HTMLInputElement>("palInput");
  byId("palette").classList.remove("hidden");
  input.value = commandMode ? ">" : "";
  recompute();
  input.focus();
}

/** Closes the palette. */
export function closePalette(): void {
  byId("palette").classList.add("hidden");
}

/** Whether the palette is open. */
export function paletteOpen(): boolean {
  return !byId("palette").classList.contains("hidden");
}

/** Runs a row: closes the palette, then opens the note or runs the command. */
export function runPaletteRow(index: number): void {
  const row = paletteState().rows[index];
  if (!row) {
    return;
  }
  closePalette();
  if (row.kind === "file") {
    void openNote(row.entry.path);
  } else {
    runAction(row.entry);
  }
}

/** Wires the palette's input, keys and overlay. */
export function wirePalette(): void {
  const input = byId<HTMLInputElement>("palInput");
  input.addEventListener("input", recompute);
  input.addEventListener("keydown", (event) => {
    switch (event.key) {
      case "ArrowDown":
        event.preventDefault();
        moveSelection(1);
        drawList();
        break;
      case "ArrowUp":
        event.preventDefault();
        moveSelection(-1);
        drawList();
        break;
      case "Enter":
        event.preventDefault();
        runPaletteRow(paletteState().selection);
        break;
      case "Escape":
        closePalette();
        break;
      default:
        break;
    }
  });
  const overlay = byId("palette");
  overlay.addEventListener("mousedown", (event) => {
    if (event.target === overlay) {
      closePalette();
    }
  });
}
