// Unsaved text is never dropped without a question: before an editor's note
// makes way for another (another note, a closed tab or pane, another
// folder), the user chooses to save it, discard the changes, or stay; and
// before the window closes, the same for the notes of both editors. In a
// browser, leaving the page with unsaved changes gets the browser's own
// question.

import { closeWindow } from "../../backend";
import { fileName } from "../../lib";
import { askChoice, failureText, setStatus } from "../frame";
import { changesDiscarded, currentModified, documentState } from "./model";
import { showText } from "./notes";
import { saveNote, saveNoteReporting } from "./save";
import { secondEditor } from "./second-editor";
import { strings } from "./strings";
import { renderTabs } from "./tabs";

type Answer = "save" | "discard" | "cancel";

/** An editor whose note is about to make way. */
export interface LeavingEditor {
  /** Its note, when it has unsaved changes; null otherwise. */
  modifiedPath(): string | null;
  /**
   * Saves its note; true when saved. A failure is reported in the status
   * line under `failure` (the operation) when given, else under the
   * editor's own.
   */
  save(failure?: string): Promise<boolean>;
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
      // Not saved, but nothing left unsaved either: the user reloaded the note instead of writing over a change on disk.
      if (!(await editor.save()) && editor.modifiedPath() !== null) {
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
  save: (failure) => (failure === undefined ? saveNote() : saveNoteReporting(failure)),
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

/** The notes with unsaved changes in either editor, each once, the main editor's first. */
export function unsavedNotes(): string[] {
  const paths = [mainEditorLeaving, secondEditor()].map((editor) => editor.modifiedPath());
  return [...new Set(paths.filter((path) => path !== null))];
}

/**
 * Resolves true when the window may close: no note of either editor has
 * unsaved changes, or the user saved them all or discarded them. False when
 * the user cancelled, or a save failed: the status line then names the note
 * and says why, and nothing else has changed.
 */
export async function confirmQuit(): Promise<boolean> {
  // Typing while the saves are under way leaves notes modified: ask again.
  for (let paths = unsavedNotes(); paths.length > 0; paths = unsavedNotes()) {
    const answer = await askChoice<Answer>(strings.unsavedTitle, strings.quitText(paths.map(fileName)), [
      { id: "save", label: paths.length > 1 ? strings.saveAll : strings.save },
      { id: "discard", label: strings.discard },
      { id: "cancel", label: strings.cancel },
    ]);
    if (answer === "discard") {
      return true;
    }
    if (answer !== "save") {
      return false;
    }
    for (const editor of [mainEditorLeaving, secondEditor()]) {
      const path = editor.modifiedPath();
      if (path !== null && !(await editor.save(strings.quitSaveError(fileName(path)))) && editor.modifiedPath() !== null) {
        return false;
      }
    }
  }
  return true;
}

let closing = false;

/**
 * The user asked to quit or to close the window: once no note has unsaved
 * changes (none had, or the user saved or discarded them) the window
 * closes. A request while the question is open is the same request.
 */
export async function closeRequested(): Promise<void> {
  if (closing) {
    return;
  }
  closing = true;
  try {
    if (await confirmQuit()) {
      await closeWindow();
    }
  } catch (error) {
    setStatus(failureText(strings.quitError, error));
  } finally {
    closing = false;
  }
}

/** In a browser: reloading or closing the page while a note has unsaved changes asks first (the browser's own question). */
export function wireLeavePage(): void {
  window.addEventListener("beforeunload", (event) => {
    if (unsavedNotes().length > 0) {
      event.preventDefault();
      // Older engines ask only when a return value is set.
      event.returnValue = "";
    }
  });
}
