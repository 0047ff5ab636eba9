// A note's text as it is now, for what changes part of it (its tags, status
// and pin): the text of an editor that holds the note, its unsaved changes
// included, since that is what its next save writes; else the whole file.

import { loadDocument } from "../../backend";
import { documentState } from "./model";
import { noteText } from "./notes";
import { secondEditor } from "./second-editor";

/** The text of a note now: the main editor's or the split editor's where it is open there, else its file's. */
export async function currentNoteText(path: string): Promise<string> {
  if (documentState().currentPath === path) {
    return noteText();
  }
  const second = secondEditor();
  const shown = second.path() === path ? second.text() : null;
  return shown ?? (await loadDocument({ path }));
}
