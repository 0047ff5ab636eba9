// The sahitya editor: one input under every swara of a block, and a copy of
// the block with the typed syllables as its "Sa:" lines.

import { el } from "../../shell/frame";
import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton } from "../frame/dialog-kit";
import { writeNotationBlock, type NotationBlock } from "../notation";
import { applySahitya, sahityaDraft, slotText } from "./model/sahitya";
import { composerTexts } from "./strings";
import { accentButton, buttonRow, dialogTitle, hint } from "./ui";

const text = composerTexts.sahitya;

function smallCaps(label: string, colour: string): HTMLElement {
  const element = el("div", "", label);
  element.style.cssText = `font-size:11px;font-variant:small-caps;letter-spacing:.04em;color:${colour};margin:8px 0 2px`;
  return element;
}

export function openSahityaEditor(block: NotationBlock): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const draft = sahityaDraft(block);
  if (draft.slots.length === 0) {
    api.setStatus(text.noSwaras);
    return;
  }
  const inputs: HTMLInputElement[] = [];
  const rows = el("div");
  rows.id = "sy-rows";
  rows.style.cssText = "max-height:46vh;overflow-y:auto";
  for (const item of draft.block.items) {
    if (item.kind === "section") {
      rows.append(smallCaps(item.label, "var(--accent)"));
    } else if (item.kind === "sangati") {
      rows.append(smallCaps(item.label || text.sangati, "var(--muted)"));
    } else if (item.kind === "row") {
      const strip = el("div");
      strip.style.cssText = "display:flex;gap:4px;align-items:flex-end;overflow-x:auto;padding:4px 0";
      for (const cell of item.cols) {
        if (cell.kind !== "note") {
          const rule = el("span");
          rule.style.cssText = "align-self:stretch;border-left:1px solid var(--border);margin:0 3px";
          strip.append(rule);
        } else if (cell.dur === true) {
          const extender = el("span", "", cell.text);
          extender.style.cssText = "color:var(--muted);font-family:var(--mono);padding-bottom:6px";
          strip.append(extender);
        } else {
          const mark = cell.octave === 1 ? "˙" : cell.octave === -1 ? "." : "";
          const swara = el("div", "", cell.text + mark);
          swara.style.cssText = "font-family:var(--mono);font-size:12px;text-align:center";
          const input = el("input");
          input.value = slotText(cell);
          input.style.cssText =
            "width:44px;padding:3px 4px;font-size:12px;border:1px solid var(--border);border-radius:5px;background:var(--surface);color:var(--fg)";
          inputs.push(input);
          const column = el("div", "", swara, input);
          column.style.cssText = "display:flex;flex-direction:column;gap:2px";
          strip.append(column);
        }
      }
      rows.append(strip);
    }
  }
  const cancel = studioButton(composerTexts.cancel, "sy-cancel");
  cancel.id = "sy-cancel";
  const go = accentButton(composerTexts.insertCopy, "sy-go");
  go.id = "sy-go";
  const dialog = openStudioDialog([
    dialogTitle(text.title),
    hint(
      "Type the syllable under each swara. ", el("b", "", "Enter/Tab"), " → next, ", el("b", "", "Shift+Enter"),
      " → back, ", el("b", "", "_"), " = held (melisma). Inserts a copy below.",
    ),
    rows,
    buttonRow(cancel, go),
  ]);
  const focusAt = (index: number): void => {
    const input = inputs[Math.max(0, Math.min(inputs.length - 1, index))]!;
    input.focus();
    input.select();
  };
  inputs.forEach((input, index) => {
    input.addEventListener("keydown", (event) => {
      if (event.key !== "Enter" && event.key !== "Tab") {
        return;
      }
      event.preventDefault();
      focusAt(event.shiftKey ? index - 1 : index + 1);
    });
  });
  cancel.addEventListener("click", dialog.close);
  go.addEventListener("click", () => {
    api.insertAtCursor(writeNotationBlock(applySahitya(draft, inputs.map((input) => input.value))));
    api.setStatus(text.inserted);
    dialog.close();
  });
  focusAt(0);
}
