// Opening a note into the main editor, and the editor's text as the note's.

import { loadDocument, noteIsProtected, openDialog, vaultLoad } from "../../backend";
import { fileName } from "../../lib";
import { currentHost, runNoteOpenHooks } from "../../plugins/host";
import { goToLine, loadTextSpec, mainEditor, replaceAllSpec } from "../editor";
import { failureText, frameStrings, setStatus } from "../frame";
import { runAnalysis } from "../preview";
import {
  applyingDocument,
  documentState,
  isLatestOpening,
  noteClosed,
  noteOpened,
  openingStarted,
  VAULT_PREFIX,
} from "./model";
import { updatePathbar } from "./pathbar";
import { strings } from "./strings";
import { renderTabs } from "./tabs";
import { confirmLeave } from "./unsaved";
import { documentViews } from "./views";

/** Replaces the main editor's whole text without marking the note modified (the plugins' `setDocument`). */
export function setDocument(text: string): void {
  const view = mainEditor();
  applyingDocument(() => view.dispatch(replaceAllSpec(view.state, text)));
}

/** Puts a note's text into the main editor as a fresh document: not modified, not undoable. */
export function showText(text: string): void {
  const view = mainEditor();
  applyingDocument(() => view.dispatch(loadTextSpec(view.state, text)));
}

/** The main editor's whole text, with the line breaks of the note it holds. */
export function noteText(): string {
  const { doc } = mainEditor().state;
  return doc.sliceString(0, doc.length, documentState().lineBreak);
}

/**
 * Reads a note: a "vault:" note from the encrypted vault, any other from its
 * file. Null when it is a password-protected note, which this build does not
 * open; the status line then says so.
 */
async function readNote(path: string): Promise<string | null> {
  if (path.startsWith(VAULT_PREFIX)) {
    return vaultLoad({ rel: path.slice(VAULT_PREFIX.length) });
  }
  if (!documentState().unlockedNotes.has(path) && (await noteIsProtected({ path })) === true) {
    setStatus(frameStrings.notAvailable(strings.protectedNotAvailable));
    return null;
  }
  return loadDocument({ path });
}

/**
 * Opens a note into the main editor, optionally at a 1-based line: reads it,
 * asks first when the note shown has unsaved changes, shows it without
 * marking it modified, redraws the tabs and lists, runs the note-open hooks
 * and reports "opened <name>". When a later opening has started meanwhile,
 * this one shows nothing.
 */
export async function openNote(path: string, line?: number): Promise<void> {
  const generation = openingStarted();
  try {
    const text = await readNote(path);
    if (text === null || !isLatestOpening(generation)) {
      return;
    }
    if (!(await confirmLeave()) || !isLatestOpening(generation)) {
      return;
    }
    noteOpened(path, text);
    showText(text);
    renderTabs();
    await runAnalysis();
    if (!isLatestOpening(generation)) {
      return;
    }
    documentViews().noteShown();
    runNoteOpenHooks(currentHost(), { path, content: text });
    if (line !== undefined) {
      goToLine(mainEditor(), line);
    }
    updatePathbar();
    setStatus(strings.noteOpened(fileName(path)));
  } catch (error) {
    if (isLatestOpening(generation)) {
      setStatus(failureText(strings.openError, error));
    }
  }
}

/** Empties the main editor: no note is shown any more. */
export function closeCurrentNote(): void {
  noteClosed();
  showText("");
  renderTabs();
  documentViews().noteShown();
  updatePathbar();
}

/** Asks for one Markdown file and opens it. */
export async function openFileDialog(): Promise<void> {
  let chosen: string | string[] | null;
  try {
    chosen = await openDialog({ filters: [{ name: strings.markdownFilter, extensions: ["md", "markdown", "txt"] }] });
  } catch (error) {
    setStatus(failureText(strings.openError, error));
    return;
  }
  if (typeof chosen === "string") {
    await openNote(chosen);
  }
}
