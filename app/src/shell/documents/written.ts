// A note written by one party while an editor holds it. Both editors may
// show the same note: every editor that holds the note takes the text
// written as the base of its next save, and carries its own unsaved change
// over onto it, so that no save can silently undo what another wrote. A
// metadata change rewrites the note in every editor that holds it by the
// rule the back end rewrites the file by.

import { fileName } from "../../lib";
import { mainEditor, retextSpec, rewriteSpec } from "../editor";
import { askChoice } from "../frame";
import { applyingDocument, documentState, mainNoteRewritten, mainNoteWritten, unlockedTextSaved } from "./model";
import { noteText, showsText } from "./notes";
import { secondEditor } from "./second-editor";
import { strings } from "./strings";
import { renderTabs } from "./tabs";

/** Who wrote a note: one of the two editors, or someone else (removing protection). */
export type Writer = "main" | "split" | "elsewhere";

/** Carries the main editor over onto a text written elsewhere. */
function rebaseMain(path: string, written: string): void {
  const shown = mainNoteWritten(path, written, noteText());
  if (shown !== null) {
    const view = mainEditor();
    applyingDocument(() => view.dispatch(retextSpec(view.state, shown)));
  }
}

/**
 * `path` now holds `written` (its plaintext, for a protected note), written
 * by `by`: the unlocked note's kept text follows, and each other editor that
 * holds the note is carried over onto it.
 */
export function noteWritten(path: string, written: string, by: Writer): void {
  unlockedTextSaved(path, written);
  if (by !== "main" && documentState().currentPath === path) {
    rebaseMain(path, written);
  }
  const second = secondEditor();
  if (by !== "split" && second.path() === path) {
    second.noteWritten(path, written);
  }
}

/**
 * The main editor's note was rewritten on disk by the page itself with
 * `base` (a metadata change): the editor shows `text`, its own text with the
 * same change, as one undoable step, or keeps its own (null); see
 * `SaveTarget.rewritten`.
 */
export function mainRewritten(path: string, base: string, text: string | null): void {
  if (documentState().currentPath !== path) {
    return;
  }
  const view = mainEditor();
  if (text !== null) {
    applyingDocument(() => view.dispatch(rewriteSpec(view.state, text)));
  }
  mainNoteRewritten(path, base, text !== null, showsText(view.state.doc, base));
  renderTabs();
}

/** Asks whether an editor's text may be saved over a change written elsewhere that it overlaps. */
export async function confirmSaveOver(path: string): Promise<boolean> {
  const answer = await askChoice(strings.changedTitle, strings.changedText(fileName(path)), [
    { id: "over", label: strings.saveOver },
    { id: "cancel", label: strings.cancel },
  ]);
  return answer === "over";
}
