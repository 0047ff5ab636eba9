// Opening a single note into the main editor.

import { invoke, openDialog } from "../ipc";
import { runNoteOpenHooks } from "../plugins/host";
import { host, mainEditor } from "./context";
import { documents } from "./documents";
import { goToLine, replaceAllSpec } from "./editor";
import { updatePathbar } from "./layout";
import { VAULT_PREFIX } from "./layout-rules";
import { failureText, setStatus } from "./status";

/** The last segment of a path, "/" or "\" separated; the whole path when that is empty. */
export function fileName(path: string): string {
  const trimmed = path.replace(/[/\\]+$/, "");
  const last = trimmed.split(/[/\\]/).pop() ?? "";
  return last === "" ? path : last;
}

/** Replaces the main editor's whole text without marking the note modified. */
export function setDocument(text: string): void {
  const view = mainEditor();
  documents.applyingDocument = true;
  try {
    view.dispatch(replaceAllSpec(view.state, text));
  } finally {
    documents.applyingDocument = false;
  }
}

/**
 * Opens a note into the main editor, optionally at a 1-based line: reads it
 * (a "vault:" note from the encrypted vault), shows it without marking it
 * modified, runs the note-open hooks and reports "opened <name>".
 */
export async function openNote(path: string, line?: number): Promise<void> {
  try {
    const text = path.startsWith(VAULT_PREFIX)
      ? await invoke<string>("vault_load", { rel: path.slice(VAULT_PREFIX.length) })
      : await invoke<string>("load_document", { path });
    documents.lastLoadedText = text;
    documents.currentPath = path;
    setDocument(text);
    if (!documents.noteTabs.includes(path)) {
      documents.noteTabs.push(path);
    }
    documents.dirtyPaths.delete(path);
    runNoteOpenHooks(host(), { path, content: text });
    if (line !== undefined) {
      goToLine(mainEditor(), line);
    }
    updatePathbar();
    setStatus(`opened ${fileName(path)}`);
  } catch (error) {
    setStatus(failureText("open error", error));
  }
}

/** Asks for one Markdown file and opens it. */
export async function openFileDialog(): Promise<void> {
  let chosen: string | string[] | null;
  try {
    chosen = await openDialog({ filters: [{ name: "Markdown", extensions: ["md", "markdown", "txt"] }] });
  } catch (error) {
    setStatus(failureText("open error", error));
    return;
  }
  if (typeof chosen === "string") {
    await openNote(chosen);
  }
}
