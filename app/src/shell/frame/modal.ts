// The shell's one modal frame; every dialog of the shell is shown in it.

import { byId } from "./dom";

let onClosed: (() => void) | null = null;

function closed(): void {
  const callback = onClosed;
  onClosed = null;
  callback?.();
}

/**
 * Shows a dialog: sets the title (as text) and replaces the whole body with
 * the given nodes. Dialogs build their bodies from elements, so texts of
 * notes and settings never enter as markup. `onClose` runs once when this
 * dialog goes, however it goes: closed, or replaced by another dialog.
 */
export function openModal(title: string, body: Node, onClose?: () => void): void {
  closed();
  byId("modalTitle").textContent = title;
  byId("modalBody").replaceChildren(body);
  byId("modal").classList.remove("hidden");
  onClosed = onClose ?? null;
}

/** Closes the dialog shown. */
export function closeModal(): void {
  byId("modal").classList.add("hidden");
  closed();
}

/** Whether a dialog is shown. */
export function modalOpen(): boolean {
  return !byId("modal").classList.contains("hidden");
}

/** Wires the close button and the press on the dimmed area around the box. */
export function wireModal(): void {
  byId("modalClose").addEventListener("click", closeModal);
  const overlay = byId("modal");
  overlay.addEventListener("mousedown", (event) => {
    if (event.target === overlay) {
      closeModal();
    }
  });
}
