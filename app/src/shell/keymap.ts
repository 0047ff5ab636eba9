// The shell's key actions, the bindings in force and the one global key
// handler with its fixed order for Escape.

import { findCommand, runCommandById } from "../plugins/host";
import { host } from "./context";
import { byId } from "./dom";
import { boundCombo, buildKeyBindings, comboOf, formatKeyCombo, isMacUserAgent, keyActionSpecs, type KeyBindings, type KeyMapFile } from "./keys";
import { inFocusMode, toggleClass, toggleFocusMode } from "./layout";
import { closeModal, modalOpen } from "./modal";
import { operations } from "./operations";
import { closePalette, openPalette, paletteOpen } from "./palette";

/** What each key action does. */
const actionRuns: Record<string, () => unknown> = {
  "palette.commands": () => openPalette(true),
  "palette.files": () => openPalette(false),
  "note.new": () => operations.createNote(),
  "file.open": () => operations.openFileDialog(),
  "folder.open": () => operations.openNotesFolder(),
  "file.save": () => operations.saveFocused(),
  "ai.open": () => runCommandById(host(), "ai.open"),
  "sidebar.toggle": () => toggleClass("sidebar", "collapsed"),
  "prefs.open": () => operations.openEditorPreferences(),
};

let keyBindings: KeyBindings = new Map();

/** Rebuilds the bindings from a workspace key map (empty: the defaults). */
export function applyKeymap(map: KeyMapFile): void {
  keyBindings = buildKeyBindings(
    map,
    keyActionSpecs,
    host().paletteCommands.map((entry) => entry.id),
  );
}

/** How a combination reads on this system. */
export function formatCombo(combo: string): string {
  return formatKeyCombo(combo, isMacUserAgent(navigator.userAgent));
}

/** The combination bound to an id as users read it, or its default's. */
export function shownCombo(id: string, fallback: string): string {
  return formatCombo(boundCombo(keyBindings, id, fallback));
}

function metaPopoverOpen(): boolean {
  return !byId("metaPopover").classList.contains("hidden");
}

function onKey(event: KeyboardEvent): void {
  if (event.key === "Escape") {
    if (paletteOpen()) {
      closePalette();
    } else if (metaPopoverOpen()) {
      operations.closeMetaPopover();
    } else if (modalOpen()) {
      closeModal();
    } else if (inFocusMode()) {
      toggleFocusMode();
    }
    return;
  }
  // A key the focused element has already acted on (the editor's own or a
  // modal key map's binding) does not also run a shell action.
  if (event.defaultPrevented) {
    return;
  }
  const bound = keyBindings.get(comboOf(event));
  if (bound === undefined) {
    return;
  }
  const action = actionRuns[bound];
  if (action) {
    event.preventDefault();
    action();
    return;
  }
  if (findCommand(host(), bound)) {
    event.preventDefault();
    runCommandById(host(), bound);
  }
}

/** Installs the global key handler, after the focused element has seen each key. */
export function installKeyHandler(): void {
  window.addEventListener("keydown", onKey);
}
