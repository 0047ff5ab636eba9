// The split editor as the documents see it. The start-up connects it here,
// so that saving, locking and the notes written elsewhere reach it without
// the documents needing the split editor's own code.

import type { SaveTarget } from "./save";
import type { LeavingEditor } from "./unsaved";

/** What the documents ask of the split editor; as a `LeavingEditor`, its note's unsaved changes. */
export interface SecondEditor extends LeavingEditor {
  /** The path of its note, or null. */
  path(): string | null;
  /** Whether it is shown and the focus is inside it. */
  focused(): boolean;
  /** Its note was written by someone else; `written` is the whole text now. */
  noteWritten(path: string, written: string): void;
  /** It as its save and a metadata change of its note see it. */
  target: SaveTarget;
}

const none: SecondEditor = {
  path: () => null,
  focused: () => false,
  modifiedPath: () => null,
  save: () => Promise.resolve(false),
  discard() {},
  noteWritten() {},
  target: {
    by: "split",
    snapshot: () => null,
    saved() {},
    statuses: { hook: null, encrypted: "", unchanged: "", saved: "" },
    failure: "",
    reload() {},
    rewritten() {},
  },
};

let second: SecondEditor = none;

/** Connects the split editor; called once by the start-up. */
export function connectSecondEditor(connected: SecondEditor): void {
  second = connected;
}

/** The connected split editor. */
export function secondEditor(): SecondEditor {
  return second;
}
