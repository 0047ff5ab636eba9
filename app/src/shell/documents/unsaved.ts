// Unsaved text is never dropped without a question: before the main editor's
// note makes way for another (another note, a closed tab, another folder),
// the user chooses to save it, discard the changes, or stay.

import { fileName } from "../../lib";
import { askChoice } from "../frame";
import { changesDiscarded, currentModified, documentState } from "./model";
import { showText } from "./notes";
import { saveNote } from "./save";
import { strings } from "./strings";
import { renderTabs } from "./tabs";

type Answer = "save" | "discard" | "cancel";

/**
 * Resolves true when the main editor's note may make way: it has no unsaved
 * changes, or the user saved them (successfully) or discarded them. False
 * when the user stayed, or the save failed (its status line says why).
 */
export async function confirmLeave(): Promise<boolean> {
  // Typing while a save is under way leaves the note modified: ask again.
  while (currentModified()) {
    const name = fileName(documentState().currentPath ?? "");
    const answer = await askChoice<Answer>(strings.unsavedTitle, strings.unsavedText(name), [
      { id: "save", label: strings.save },
      { id: "discard", label: strings.discard },
      { id: "cancel", label: strings.cancel },
    ]);
    if (answer === "save") {
      if (!(await saveNote())) {
        return false;
      }
    } else if (answer === "discard") {
      changesDiscarded();
      showText(documentState().lastLoadedText);
      renderTabs();
      return true;
    } else {
      return false;
    }
  }
  return true;
}
