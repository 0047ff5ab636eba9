// New notes: empty, or from a template that a plugin registered. Both ask
// for the file in the native save dialog, write it, and open it.

import { saveDialog, writeFile } from "../../backend";
import { fileName } from "../../lib";
import { mainEditor } from "../editor";
import { failureText, setStatus } from "../frame";
import { workspaceState } from "../workspace";
import { refreshListing } from "./folder";
import { documentState, newNoteFolder, newNotePath } from "./model";
import { openNote } from "./notes";
import { strings } from "./strings";

/** A note template as the plugins register it: its id names the file, its body is the note's text. */
export interface NoteTemplate {
  id: string;
  body: string;
}

async function createFrom(stem: string, contents: string, failure: string, focus: boolean): Promise<void> {
  const root = workspaceState().vaultRoot;
  const defaultPath = newNotePath(newNoteFolder(root, documentState().currentPath), stem, Date.now());
  try {
    const path = await saveDialog({ defaultPath, filters: [{ name: strings.markdownFilter, extensions: ["md"] }] });
    if (typeof path !== "string") {
      return;
    }
    await writeFile({ path, contents });
    if (workspaceState().vaultRoot !== "") {
      await refreshListing();
    }
    if (await openNote(path)) {
      setStatus(strings.created(fileName(path)));
      if (focus) {
        mainEditor().focus();
      }
    }
  } catch (error) {
    setStatus(failureText(failure, error));
  }
}

/** Asks where, writes an empty note there and opens it in the main editor. */
export function createNote(): Promise<void> {
  return createFrom(strings.untitled, "", strings.newNoteError, true);
}

/** Asks where, writes a note with the template's text there and opens it. */
export function createNoteFromTemplate(template: NoteTemplate): Promise<void> {
  return createFrom(template.id, template.body, strings.templateError, false);
}
