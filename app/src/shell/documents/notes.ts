// Opening a single note into the main editor.

import { loadDocument, openDialog, vaultLoad } from "../../backend";
import { fileName } from "../../lib";
import { currentHost, runNoteOpenHooks } from "../../plugins/host";
import { goToLine, mainEditor, replaceAllSpec } from "../editor";
import { failureText, setStatus } from "../frame";
import { applyingDocument, noteOpened, VAULT_PREFIX } from "./model";
import { updatePathbar } from "./pathbar";
import { strings } from "./strings";

/** Replaces the main editor's whole text without marking the note modified. */
export function setDocument(text: string): void {
  const view = mainEditor();
  applyingDocument(() => view.dispatch(replaceAllSpec(view.state, text)));
}

/**
 * Opens a note into the main editor, optionally at a 1-based line: reads it
 * (a "vault:" note from the encrypted vault), shows it without marking it
 * modified, runs the note-open hooks and reports "opened <name>".
 */
export async function openNote(path: string, line?: number): Promise<void> {
  try {
    const text = path.startsWith(VAULT_PREFIX)
      ? await vaultLoad({ rel: path.slice(VAULT_PREFIX.length) })
      : await loadDocument({ path });
    noteOpened(path, text);
    setDocument(text);
    runNoteOpenHooks(currentHost(), { path, content: text });
    if (line !== undefined) {
      goToLine(mainEditor(), line);
    }
    updatePathbar();
    setStatus(strings.noteOpened(fileName(path)));
  } catch (error) {
    setStatus(failureText(strings.openError, error));
  }
}

/** Asks for one Markdown file and opens it. */
export async function openFileDialog(): Promise<void> {
  let chosen: string | string[] | null;
  try {
    chosen = await openDialog({ filters: [{ name: "Markdown", extensions: ["md", "markdown", "txt"] }] });
  } catch (error) {
    setStatus(failureText(strings.openError, error));
    return;
  }
  if (typeof chosen === "string") {
    await openNote(chosen);
  }
}
