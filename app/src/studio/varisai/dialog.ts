// Varisai practice: the beginner's exercise sets in any Carnatic raga,
// inserted at the cursor as a block of notation to play and practise.

import { el } from "../../shell/frame";
import type { VarisaiOptions } from "../analysis/varisai";
import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton } from "../frame/dialog-kit";
import { accentButton, controlRow, dialogTitle, hint, numberInput } from "../composer/ui";
import { startingChoice, varisaiChoices, varisaiInsertion } from "./model";
import { scalePicker } from "../sadhakam/picker";
import { varisaiTexts as text } from "./strings";

/** Opens varisai practice. */
export function openVarisai(): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const choices = varisaiChoices();
  let selected = startingChoice(choices);

  const slot = el("div", "", scalePicker(choices, text.placeholder, choices[selected]?.name ?? "", (index) => {
    // Emptying the picker keeps the previous selection.
    if (index !== null) selected = index;
  }));
  slot.id = "vr-raga-slot";
  slot.style.cssText = "flex:1;min-width:180px";
  const tempo = numberInput("vr-tempo", 40, 200, 72, "80px");
  tempo.title = text.tempoTip;

  const boxes = text.sets.map(([key, label]) => {
    const box = el("input", "vr-set");
    box.type = "checkbox";
    box.checked = true;
    box.dataset.k = key;
    const caption = el("label", "", box, ` ${label}`);
    caption.style.cssText = "font-size:12.5px;display:flex;gap:4px;align-items:center;cursor:pointer";
    return { key, box, caption };
  });

  const insert = accentButton(text.insert, "vr-ins");
  insert.id = "vr-ins";
  const close = studioButton(text.close, "vr-close");
  close.id = "vr-close";
  const spacer = el("div");
  spacer.style.flex = "1";

  const dialog = openStudioDialog([
    dialogTitle(text.title),
    hint(text.line),
    controlRow(slot, tempo),
    controlRow(...boxes.map(({ caption }) => caption)),
    controlRow(insert, spacer, close),
  ]);

  insert.addEventListener("click", () => {
    const choice = choices[selected];
    if (choice === undefined) {
      api.setStatus(text.noScale);
      return;
    }
    const ticked = (key: keyof VarisaiOptions): boolean => boxes.some((entry) => entry.key === key && entry.box.checked);
    const options: VarisaiOptions = {
      sarali: ticked("sarali"), janta: ticked("janta"), zig: ticked("zig"), alankara: ticked("alankara"),
    };
    const insertion = varisaiInsertion(choice, tempo.value, options);
    if ("problem" in insertion) {
      api.setStatus(insertion.problem);
      return;
    }
    api.insertAtCursor(insertion.block);
    api.setStatus(text.inserted(choice.name));
    dialog.close();
  });
  close.addEventListener("click", dialog.close);
}
