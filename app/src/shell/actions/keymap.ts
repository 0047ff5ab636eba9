// The one global key handler: the key bindings in force run their actions
// and commands, and Escape closes one thing at a time in a fixed order.

import { comboOf, formatKeyCombo, isMacUserAgent, keyActionSpecs } from "./keys";
import { findAction, findCommand, runAction } from "./registry";
import { actionRegistry, boundTo, comboFor } from "./store";

/** Something Escape closes: whether it is open, and how to close it. */
export interface EscapeStep {
  isOpen: () => boolean;
  close: () => void;
}

/** How a combination reads on this system. */
export function formatCombo(combo: string): string {
  return formatKeyCombo(combo, isMacUserAgent(navigator.userAgent));
}

/** The combination bound to an id as users read it, or its default's. */
export function shownCombo(id: string, fallback: string): string {
  return formatCombo(comboFor(id, fallback));
}

const keyActionIds = new Set(keyActionSpecs.map((action) => action.id));

function onKey(event: KeyboardEvent, escapeOrder: readonly EscapeStep[]): void {
  if (event.key === "Escape") {
    escapeOrder.find((step) => step.isOpen())?.close();
    return;
  }
  // A key the focused element has already acted on (the editor's own or a
  // modal key map's binding) does not also run a shell action.
  if (event.defaultPrevented) {
    return;
  }
  const bound = boundTo(comboOf(event));
  if (bound === undefined) {
    return;
  }
  // A key action runs its row (the assistant's command for ai.open, none
  // while that is not loaded); any other id only a palette command.
  const action = keyActionIds.has(bound) ? findAction(actionRegistry, bound) : findCommand(actionRegistry, bound);
  if (keyActionIds.has(bound) || action) {
    event.preventDefault();
  }
  if (action) {
    runAction(action);
  }
}

/**
 * Installs the global key handler, after the focused element has seen each
 * key; Escape closes the first open thing of `escapeOrder` and only that.
 */
export function installKeyHandler(escapeOrder: readonly EscapeStep[]): void {
  window.addEventListener("keydown", (event) => onKey(event, escapeOrder));
}
