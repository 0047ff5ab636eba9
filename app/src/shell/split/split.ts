// The split editor's operations: opening a note in it, saving it, closing
// the pane; and the split editor as the documents see it. It never changes
// the main editor's note, tabs or modified marks; when both editors hold the
// same note, a save in either carries the other over onto the saved text.

import type { ViewUpdate } from "@codemirror/view";
import { withLineBreaksOf } from "../../lib";
import {
  confirmLeaving,
  documentState,
  lockIfUnused,
  readAgain,
  readNoteText,
  savedTextMatcher,
  saveThrough,
  type LeavingEditor,
  type SaveTarget,
  type SecondEditor,
} from "../documents";
import { loadTextSpec, mainEditor, retextSpec, rewriteSpec } from "../editor";
import { failureText, setStatus } from "../frame";
import {
  isLatestSplitOpening,
  splitClosed,
  splitEdited,
  splitLoading,
  splitNoteRewritten,
  splitNoteWritten,
  splitOpened,
  splitOpeningStarted,
  splitSaved,
  splitState,
} from "./model";
import { showSplitPane, splitPaneFocused, splitView, updateSplitHead } from "./pane";
import { strings } from "./strings";

/** The split editor's whole text as its note's text, each line break the editing left alone as the note has it. */
function splitText(): string {
  return withLineBreaksOf(splitState().loadedText, splitView().state.doc.toString());
}

function showSplitText(text: string): void {
  const view = splitView();
  splitLoading(() => view.dispatch(loadTextSpec(view.state, text)));
}

const showsSavedText = savedTextMatcher();

/**
 * Every transaction of the split editor: a text change by the user marks
 * its note modified, and one back to the text last loaded or saved takes
 * the mark away again.
 */
export function splitEditorUpdated(update: ViewUpdate): void {
  const { path, loading, loadedText } = splitState();
  if (update.docChanged && path !== null && !loading && splitEdited(showsSavedText(update.state.doc, loadedText))) {
    updateSplitHead();
  }
}

const splitTarget: SaveTarget = {
  by: "split",
  snapshot() {
    const { path, loadedText: base, editCount, conflicted, dirty: modified } = splitState();
    return path === null ? null : { path, base, text: splitText(), editCount, conflicted, modified };
  },
  saved(path, text, editCount) {
    splitSaved(path, text, editCount);
    updateSplitHead();
  },
  statuses: { hook: strings.saved, encrypted: strings.savedEncrypted, unchanged: strings.noChanges, saved: strings.saved },
  failure: strings.saveError,
  reload(path, text) {
    if (splitState().path === path) {
      splitOpened(path, text);
      showSplitText(text);
      updateSplitHead();
    }
  },
  rewritten(path, base, text) {
    if (splitState().path !== path) {
      return;
    }
    const view = splitView();
    if (text !== null) {
      splitLoading(() => view.dispatch(rewriteSpec(view.state, text)));
    }
    splitNoteRewritten(path, base, text !== null, showsSavedText(view.state.doc, base));
    updateSplitHead();
  },
};

/** Saves the split editor's note; true when saved. Nothing without a note. */
export function saveSplit(): Promise<boolean> {
  return saveThrough(splitTarget);
}

const splitLeaving: LeavingEditor = {
  modifiedPath: () => (splitState().dirty ? splitState().path : null),
  save: (failure) => saveThrough(failure === undefined ? splitTarget : { ...splitTarget, failure }),
  discard() {
    const { path, loadedText } = splitState();
    if (path !== null) {
      splitOpened(path, loadedText);
      showSplitText(loadedText);
      updateSplitHead();
    }
  },
};

function focusSplit(): void {
  splitView().focus();
  // Hiding the preview gives the main editor the focus on the next frame.
  requestAnimationFrame(() => splitView().focus());
}

/**
 * Opens a note in the split pane (asking for the password of a protected
 * one); the note already in the main editor is refused. Unsaved changes of
 * the note the split held are saved or dropped only as the user says.
 */
export async function openInSplit(path: string): Promise<void> {
  if (path === documentState().currentPath) {
    setStatus(strings.alreadyInMain);
    return;
  }
  const generation = splitOpeningStarted();
  try {
    const read = await readNoteText(path);
    if (read.kind !== "text") {
      if (isLatestSplitOpening(generation)) {
        setStatus(read.kind === "cancelled" ? strings.openCancelled : failureText(strings.openError, read.error));
      }
      return;
    }
    if (!isLatestSplitOpening(generation) || !(await confirmLeaving(splitLeaving)) || !isLatestSplitOpening(generation)) {
      lockIfUnused(path);
      return;
    }
    const previous = splitState().path;
    // The split's own note, opened again: the question may just have saved it.
    const text = previous === path ? await readAgain(path, read.text) : read.text;
    if (!isLatestSplitOpening(generation)) {
      return;
    }
    splitOpened(path, text);
    showSplitText(text);
    showSplitPane(true);
    updateSplitHead();
    focusSplit();
    if (previous !== null && previous !== path) {
      lockIfUnused(previous);
    }
  } catch (error) {
    if (isLatestSplitOpening(generation)) {
      setStatus(failureText(strings.openError, error));
    }
  }
}

/**
 * Closes the split pane (its unsaved changes saved or dropped as the user
 * says); a protected note open nowhere else is locked, and the main editor
 * takes the focus.
 */
export async function closeSplit(): Promise<void> {
  if (!(await confirmLeaving(splitLeaving))) {
    return;
  }
  showSplitPane(false);
  const closed = splitClosed();
  showSplitText("");
  updateSplitHead();
  if (closed !== null) {
    lockIfUnused(closed);
  }
  mainEditor().focus();
}

/** The split editor as the documents see it. */
export const splitAsSecondEditor: SecondEditor = {
  ...splitLeaving,
  path: () => splitState().path,
  focused: splitPaneFocused,
  target: splitTarget,
  noteWritten(path, written) {
    const shown = splitNoteWritten(path, written, splitText());
    if (shown !== null) {
      const view = splitView();
      splitLoading(() => view.dispatch(retextSpec(view.state, shown)));
    }
    updateSplitHead();
  },
};
