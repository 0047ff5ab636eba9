// The actions: one registry (id -> run) that the palette, the key map, the
// menu events and the toolbar all read, and the global key handler.

export * from "./model";
export { keyActionCombo, keyList } from "./key-list";
export { formatCombo, installKeyHandler, shownCombo, type EscapeStep } from "./keymap";
export { commandListOf } from "./plugin-commands";
