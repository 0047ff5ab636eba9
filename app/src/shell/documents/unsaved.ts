// Unsaved text is never dropped without a question: before an editor's note
// makes way for another (another note, a closed tab or pane, another
// folder), the user chooses to save it, discard the changes, or stay.

import { fileName } from "../../lib";
import { askChoice } from "../frame";
import { changesDiscarded, currentModified, documentState } from "./model";
import { showText } from "./notes";
import { saveNote } from "./save";
import { strings } from "./strings";
import { renderTabs } from "./tabs";

type Answer = "save" | "discard" | "cancel";

/** An editor whose note is about to make way. */
export interface LeavingEditor {
  /** Its note, when it has unsaved changes; null otherwise. */
  modifiedPath(): string | null;
  /** Saves its note; true when saved. */
  save(): Promise<boolean>;
  /** Drops its unsaved changes and shows its note as loaded. */
  discard(): void;
}

/**
 * Resolves true when the editor's note may make way: it has no unsaved
 * changes, or the user saved them (successfully) or discarded them. False
 * when the user stayed, or the save failed (its status line says why).
 */
export async function confirmLeaving(editor: LeavingEditor): Promise<boolean> {
  // Typing while a save is under way leaves the note modified: ask again.
  for (let path = editor.modifiedPath(); path !== null; path = editor.modifiedPath()) {
    const answer = await askChoice<Answer>(strings.unsavedTitle, strings.unsavedText(fileName(path)), [
      { id: "save", label: strings.save },
      { id: "discard", label: strings.discard },
      { id: "cancel", label: strings.cancel },
    ]);
    if (answer === "save") {
      if (!(await editor.save())) {
        return false;
      }
    } else if (answer === "discard") {
      editor.discard();
      return true;
    } else {
      return false;
    }
  }
  return true;
}

const mainEditorLeaving: LeavingEditor = {
  modifiedPath: () => (currentModified() ? documentState().currentPath : null),
  save: saveNote,
  discard() {
    changesDiscarded();
    showText(documentState().lastLoadedText);
    renderTabs();
  },
};

/** `confirmLeaving` for the main editor's note. */
export function confirmLeave(): Promise<boolean> {
  return confirmLeaving(mainEditorLeaving);
}
