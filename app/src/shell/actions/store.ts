// The actions' state: the page's one registry and the key bindings in force.

import { buildKeyBindings, boundCombo, keyActionSpecs, type KeyBindings, type KeyMapFile } from "./keys";
import { commandIds, createActionRegistry, type ActionRegistry } from "./registry";

/** The page's action registry. */
export const actionRegistry: ActionRegistry = createActionRegistry();

let keyBindings: KeyBindings = new Map();

/** Rebuilds the bindings from a workspace key map (empty: the defaults) and the commands registered now. */
export function applyKeymap(map: KeyMapFile): void {
  keyBindings = buildKeyBindings(map, keyActionSpecs, commandIds(actionRegistry));
}

/** The action or command id bound to a combination, if any. */
export function boundTo(combo: string): string | undefined {
  return keyBindings.get(combo);
}

/** The combination bound to an id, or `fallback` when none is. */
export function comboFor(id: string, fallback: string): string {
  return boundCombo(keyBindings, id, fallback);
}
