// The note palette and cell entry: floating panels that write swaras into
// the main editor at its cursor without typing notation by hand.

import { el } from "../../shell/frame";
import { studioContext } from "../frame/context";
import { openFloatingPanel, studioButton, studioInputStyle } from "../frame/dialog-kit";
import { foldName, gamakaSymbols, talaNameList } from "../notation";
import { avartanaText, backCell, cellGrid, fillCell, paletteSwaras, withOctave, type CellGrid } from "./model/cells";
import { accentButton, code, hint } from "./ui";

function title(text: string): HTMLElement {
  const element = el("div", "", text);
  element.style.cssText = "font-weight:700;font-size:14px;margin-bottom:4px";
  return element;
}

function labelOf(text: string): HTMLElement {
  const element = el("span", "", text);
  element.style.cssText = "font-size:12px;font-weight:600";
  return element;
}

function pad(...buttons: HTMLElement[]): HTMLElement {
  const element = el("div", "", ...buttons);
  element.style.cssText = "display:flex;flex-wrap:wrap;gap:5px;margin:6px 0";
  return element;
}

/** Octave buttons; the chosen one carries the accent border. */
function octaveRow(label: string, className: string, names: readonly string[], choose: (octave: number) => void): HTMLElement {
  const buttons = names.map((name, index) => {
    const button = studioButton(name, className);
    button.addEventListener("click", () => {
      buttons.forEach((other) => (other.style.borderColor = other === button ? "var(--accent)" : "var(--border)"));
      choose(index - 1);
    });
    return button;
  });
  buttons[1]!.style.borderColor = "var(--accent)";
  const row = pad(labelOf(label), ...buttons);
  row.style.alignItems = "center";
  return row;
}

export function openNotePalette(): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  let octave = 0;
  const history: string[] = [];
  const insert = (text: string): void => {
    api.insertAtCursor(text);
    history.push(text);
  };
  const swaras = pad(...paletteSwaras.map((swara) => {
    const button = studioButton(swara, "pl-s");
    button.addEventListener("click", () => insert(" " + withOctave(swara, octave)));
    return button;
  }));
  swaras.id = "pl-sw";
  const gamakas = [...gamakaSymbols].map(([symbol, gamaka]) => {
    const button = studioButton(symbol, "pl-m");
    button.title = gamaka.name;
    button.addEventListener("click", () => insert(symbol));
    return button;
  });
  const marks = ([[", hold", " ,"], ["| bar", " |"], ["‖ end", " ||"], ["↵ line", "\n"]] as const).map(([label, text]) => {
    const button = studioButton(label, "pl-m");
    button.addEventListener("click", () => insert(text));
    return button;
  });
  const undo = studioButton("⌫ Undo", "pl-undo");
  undo.id = "pl-undo";
  const close = studioButton("Close", "pl-close");
  close.id = "pl-close";
  const caption = el("div", "", "gamakas (attach to last swara):");
  caption.style.cssText = "font-size:11.5px;color:var(--muted)";
  const panel = openFloatingPanel([
    title("🎹 Note palette"),
    hint("Click to build a swara line at the cursor — no typing. Put the cursor inside a ", code("```carnatic"), " block."),
    octaveRow("Octave:", "pl-o", ["Mandra .", "Madhya", "Tara ˙"], (value) => (octave = value)),
    swaras, caption, pad(...gamakas), pad(...marks), pad(undo, close),
  ]);
  undo.addEventListener("click", () => {
    if (history.length > 0) {
      history.pop();
      // The editor's own undo removes the inserts; the palette only forgets them.
      api.setStatus("use Ctrl+Z to undo palette inserts");
    }
  });
  close.addEventListener("click", panel.close);
}

export function openCellEntry(): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const initial = studioContext.musicSettings.defaultTala || "Adi";
  let octave = 0;
  const talaChoice = el("select");
  talaChoice.id = "ce-tala";
  talaChoice.style.cssText = studioInputStyle;
  talaChoice.append(Object.assign(el("option", "", "(free)"), { value: "" }),
    ...talaNameList.map((name) => Object.assign(el("option", "", name), { value: name })));
  talaChoice.value = talaNameList.find((name) => foldName(name) === foldName(initial)) ?? "";
  const count = Object.assign(el("input"), { id: "ce-count", type: "number", min: "1", max: "64", value: "8", title: "cells (free tala)" });
  count.style.cssText = studioInputStyle + ";width:64px";
  // An initial tala the table does not know still disables the count, and counts as free.
  count.disabled = initial !== "";
  const gridBox = el("div");
  gridBox.id = "ce-grid";
  gridBox.tabIndex = 0;
  gridBox.style.cssText = "display:flex;flex-wrap:wrap;gap:4px;align-items:stretch;margin:8px 0;outline:none";
  let grid: CellGrid = cellGrid(talaChoice.value, Number(count.value));

  const draw = (): void => {
    gridBox.replaceChildren();
    grid.cells.forEach((cell, index) => {
      if (grid.boundaries.has(index)) {
        const rule = el("span");
        rule.style.cssText = "border-left:1px solid var(--border);margin:0 2px";
        gridBox.append(rule);
      }
      const button = studioButton(cell || "·", "ce-cell");
      button.tabIndex = -1;
      button.style.minWidth = "36px";
      if (cell === "") button.style.color = "var(--muted)";
      if (index === grid.active) {
        button.style.borderColor = "var(--accent)";
        button.style.background = "color-mix(in srgb, var(--accent) 12%, var(--surface))";
      }
      button.addEventListener("click", () => {
        grid.active = index;
        draw();
        gridBox.focus();
      });
      gridBox.append(button);
    });
  };
  const rebuild = (): void => {
    grid = cellGrid(talaChoice.value, Number.parseInt(count.value, 10));
    draw();
  };
  const fill = (text: string): void => {
    fillCell(grid, text);
    draw();
    gridBox.focus();
  };
  const back = (): void => {
    backCell(grid);
    draw();
    gridBox.focus();
  };
  const insertAvartana = (): void => {
    api.insertAtCursor(avartanaText(grid));
    api.setStatus("inserted avartana — grid cleared");
    grid = cellGrid(talaChoice.value, Number.parseInt(count.value, 10));
    draw();
  };

  talaChoice.addEventListener("change", () => {
    count.disabled = talaChoice.value !== "";
    rebuild();
  });
  count.addEventListener("input", () => {
    if (talaChoice.value === "") rebuild();
  });
  gridBox.addEventListener("keydown", (event) => {
    const key = event.key;
    if (/^[srgmpdn]$/i.test(key)) fill(withOctave(key.toUpperCase(), octave));
    else if (key === ",") fill(",");
    else if (key === "ArrowRight" || key === "ArrowLeft") {
      grid.active = Math.max(0, Math.min(grid.cells.length - 1, grid.active + (key === "ArrowRight" ? 1 : -1)));
      draw();
    } else if (key === "Backspace") back();
    else if (key === "Enter") insertAvartana();
    else return;
    event.preventDefault();
  });

  const swaras = pad(...paletteSwaras.map((swara) => {
    const button = studioButton(swara, "ce-s");
    button.addEventListener("click", () => fill(withOctave(swara, octave)));
    return button;
  }));
  const hold = studioButton(", hold", "ce-x");
  hold.addEventListener("click", () => fill(","));
  const backButton = studioButton("⌫ back", "ce-bs");
  backButton.addEventListener("click", back);
  const clear = studioButton("clear", "ce-clr");
  clear.addEventListener("click", () => {
    grid.cells.fill("");
    grid.active = 0;
    draw();
    gridBox.focus();
  });
  const insert = accentButton("Insert avartana at cursor", "ce-insert");
  insert.id = "ce-insert";
  insert.style.width = "100%";
  insert.addEventListener("click", insertAvartana);
  const close = studioButton("Close", "ce-close");
  close.id = "ce-close";
  const head = el("div", "", title("⌗ Cell entry"), close);
  head.style.cssText = "display:flex;justify-content:space-between;align-items:center";
  const talaRow = pad(labelOf("Tala"), talaChoice, count);
  talaRow.style.alignItems = "center";
  const panel = openFloatingPanel([
    head,
    hint("Click a swara or type S R G M P D N — it fills the active cell and moves on. Bars fall on anga boundaries."),
    talaRow, gridBox,
    octaveRow("Octave", "ce-o", ["Mandra", "Madhya", "Tara"], (value) => {
      octave = value;
      gridBox.focus();
    }),
    swaras, pad(hold, backButton, clear), insert,
  ]);
  close.addEventListener("click", panel.close);
  draw();
  gridBox.focus();
}
