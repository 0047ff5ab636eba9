// The list of key actions with the combinations bound to them, as the
// Preferences and Help dialogs show it.

import { el } from "../frame";
import { keyActionSpecs } from "./keys";
import { shownCombo } from "./keymap";

/** The list of key actions with their combinations in force. */
export function keyList(): HTMLElement {
  return el(
    "div",
    "key-list",
    ...keyActionSpecs.map((action) => el("div", "key-row", el("span", "", action.label), el("kbd", "", shownCombo(action.id, action.def)))),
  );
}

/** The combination in force of one key action, as users read it. */
export function keyActionCombo(id: string): string {
  const action = keyActionSpecs.find((spec) => spec.id === id);
  return shownCombo(id, action?.def ?? "");
}
