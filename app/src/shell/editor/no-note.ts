// The main editor while it holds no note. Text typed there would belong to
// no file: nothing could save it and nothing would ask before it went. So
// the editor takes no text then (keys, paste, drop, and every change sent to
// it by the bars, plugins or the assistant) and shows instead how to open or
// make a note.

import { Compartment, EditorState, Facet, type Extension } from "@codemirror/state";
import { EditorView, placeholder } from "@codemirror/view";
import { setStatus } from "../frame";
import { noNoteStatus } from "./strings";

const withoutNote = Facet.define<boolean, boolean>({ combine: (values) => values.some(Boolean) });

/** The slot of the main editor that holds `noNoteMode` while no note is open, and nothing otherwise. */
export const noteSlot = new Compartment();

/**
 * The editor holding no note: no change of its text goes through, it is
 * not editable, and its empty text shows `hint()` (asked each time the hint
 * is drawn, so that it names the keys bound then).
 */
export function noNoteMode(hint: () => string): Extension {
  return [
    withoutNote.of(true),
    EditorState.readOnly.of(true),
    EditorView.editable.of(false),
    EditorState.changeFilter.of(() => false),
    placeholder(() => {
      const element = document.createElement("span");
      element.className = "no-note-hint";
      element.textContent = hint();
      return element;
    }),
  ];
}

/** Whether the editor holds a note, and so takes text. */
export function holdsNote(state: EditorState): boolean {
  return !state.facet(withoutNote);
}

/** Puts the editor into the mode for holding a note (`[]`) or for holding none (`noNoteMode`). */
export function setNoteMode(view: EditorView, mode: Extension): void {
  view.dispatch({ effects: noteSlot.reconfigure(mode) });
}

/** Whether the editor takes text now; when it holds no note, the status line says to open one first. */
export function takesText(view: EditorView): boolean {
  if (holdsNote(view.state)) {
    return true;
  }
  setStatus(noNoteStatus);
  return false;
}
