// The command palette: quick-open over the listing's notes, and command mode
// (input beginning with ">") over the palette's command list.

import { runEntry, type PaletteEntry } from "../plugins/host";
import { host } from "./context";
import { documents } from "./documents";
import { byId, el, icon } from "./dom";
import { rankByMatch, splitByPositions } from "./fuzzy";
import { operations } from "./operations";
import type { FileEntry } from "./records";
import { strings } from "./strings";

/** One listed row: a command or a note, with its matched positions. */
export type PaletteRow =
  | { kind: "command"; entry: PaletteEntry; positions: number[] }
  | { kind: "file"; entry: FileEntry; positions: number[] };

const QUICK_OPEN_LIMIT = 50;

let paletteResults: PaletteRow[] = [];
let paletteSelection = 0;

/** The rows for an input value: commands after ">", notes otherwise (at most 50). */
export function paletteRowsFor(
  value: string,
  commands: readonly PaletteEntry[],
  files: readonly FileEntry[],
): PaletteRow[] {
  if (value.startsWith(">")) {
    return rankByMatch(commands, (entry) => entry.t, value.slice(1).trim()).map(({ item, positions }) => ({
      kind: "command",
      entry: item,
      positions,
    }));
  }
  return rankByMatch(files, (entry) => entry.rel, value.trim(), QUICK_OPEN_LIMIT).map(({ item, positions }) => ({
    kind: "file",
    entry: item,
    positions,
  }));
}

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
  const item = el("div", index === paletteSelection ? "pal-item sel" : "pal-item");
  if (row.kind === "file") {
    item.append(
      icon("pal-ic", ...DOC_ICON),
      el("span", "pal-text", highlighted(row.entry.rel, row.positions), el("span", "pal-sub", row.entry.title)),
    );
  } else {
    item.append(icon("pal-ic", ...PROMPT_ICON), el("span", "pal-text", highlighted(row.entry.t, row.positions)));
    if (row.entry.h !== "") {
      item.append(el("span", "kbd", row.entry.h));
    }
  }
  item.addEventListener("mousemove", () => {
    if (paletteSelection !== index) {
      paletteSelection = index;
      drawList();
    }
  });
  item.addEventListener("click", () => runPaletteRow(index));
  return item;
}

function drawList(): void {
  const list = byId("palList");
  if (paletteResults.length === 0) {
    list.replaceChildren(el("div", "pal-empty", strings.noMatches));
    return;
  }
  list.replaceChildren(...paletteResults.map(rowElement));
  list.children[paletteSelection]?.scrollIntoView({ block: "nearest" });
}

function recompute(): void {
  paletteSelection = 0;
  paletteResults = paletteRowsFor(byId<HTMLInputElement>("palInput").value, host().paletteCommands, documents.fileListing);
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
  const row = paletteResults[index];
  if (!row) {
    return;
  }
  closePalette();
  if (row.kind === "file") {
    void operations.openNote(row.entry.path);
  } else {
    runEntry(row.entry);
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
        paletteSelection = Math.max(0, Math.min(paletteResults.length - 1, paletteSelection + 1));
        drawList();
        break;
      case "ArrowUp":
        event.preventDefault();
        paletteSelection = Math.max(0, paletteSelection - 1);
        drawList();
        break;
      case "Enter":
        event.preventDefault();
        runPaletteRow(paletteSelection);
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
