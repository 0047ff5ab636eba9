// A note written by one party while an editor holds it. Both editors may
// show the same note, and a metadata change rewrites a note's front matter
// on disk: every editor that holds the note takes the text written as the
// base of its next save, and carries its own unsaved change over onto it, so
// that no save can silently undo what another wrote.

import { loadDocument } from "../../backend";
import { fileName } from "../../lib";
import { mainEditor, retextSpec } from "../editor";
import { askChoice } from "../frame";
import { applyingDocument, documentState, mainConflicted, mainNoteWritten, unlockedTextSaved } from "./model";
import { noteText } from "./notes";
import { secondEditor } from "./second-editor";
import { strings } from "./strings";

/** Who wrote a note: one of the two editors, or someone else (a metadata change, removing protection). */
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
 * A note's file was rewritten by the back end (a metadata change): when an
 * editor holds it, its new text is read and the editors carried over onto
 * it. When that text cannot be read, the editors holding the note keep
 * their text, and their next save asks before writing over the change.
 */
export async function noteRewritten(path: string): Promise<void> {
  const second = secondEditor();
  if (documentState().currentPath !== path && second.path() !== path) {
    return;
  }
  let written: string;
  try {
    written = await loadDocument({ path });
  } catch {
    mainConflicted(path);
    if (second.path() === path) {
      second.noteWritten(path, null);
    }
    return;
  }
  noteWritten(path, written, "elsewhere");
}

/** Asks whether an editor's text may be saved over a change written elsewhere that it overlaps. */
export async function confirmSaveOver(path: string): Promise<boolean> {
  const answer = await askChoice(strings.changedTitle, strings.changedText(fileName(path)), [
    { id: "over", label: strings.saveOver },
    { id: "cancel", label: strings.cancel },
  ]);
  return answer === "over";
}
