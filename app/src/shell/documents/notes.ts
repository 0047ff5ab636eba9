// Opening a note into the main editor, and the editor's text as the note's.

import type { Text } from "@codemirror/state";
import { errorText, loadDocument, noteIsProtected, openDialog, vaultLoad } from "../../backend";
import { fileName, withLineBreaksOf } from "../../lib";
import { currentHost, runNoteOpenHooks } from "../../plugins/host";
import { keyActionCombo } from "../actions";
import { goToLine, holdsNote, loadTextSpec, mainEditor, noNoteMode, replaceAllSpec, setNoteMode } from "../editor";
import { failureText, setStatus } from "../frame";
import { runAnalysis } from "../preview";
import {
  applyingDocument,
  documentState,
  isEnvelopeText,
  isLatestOpening,
  noteClosed,
  noteOpened,
  editorTextChanged,
  openingStarted,
  savedTextMatcher,
  VAULT_PREFIX,
} from "./model";
import { updatePathbar } from "./pathbar";
import { lockIfUnused, unlockNote } from "./protected";
import { strings } from "./strings";
import { renderTabs } from "./tabs";
import { confirmLeave } from "./unsaved";
import { documentViews } from "./views";

/** Replaces the main editor's whole text without marking the note modified (the plugins' `setDocument`). */
export function setDocument(text: string): void {
  const view = mainEditor();
  applyingDocument(() => view.dispatch(replaceAllSpec(view.state, text)));
}

/** How the main editor is while it holds no note: it takes no text, and says how to open or make a note. */
export const noNoteEditor = noNoteMode(() =>
  strings.noNoteHint({ file: keyActionCombo("file.open"), folder: keyActionCombo("folder.open"), newNote: keyActionCombo("note.new") }),
);

/**
 * Puts a note's text into the main editor as a fresh document: not
 * modified, not undoable. With no note (emptying the editor) it then takes
 * no text until a note is shown again.
 */
export function showText(text: string): void {
  const view = mainEditor();
  const holds = documentState().currentPath !== null;
  if (holds && !holdsNote(view.state)) {
    setNoteMode(view, []);
  }
  applyingDocument(() => view.dispatch(loadTextSpec(view.state, text)));
  if (!holds && holdsNote(view.state)) {
    setNoteMode(view, noNoteEditor);
  }
}

const showsSavedText = savedTextMatcher();

/** Whether the main editor's text `doc` is `text`, line breaks aside (its note's saved text, say). */
export function showsText(doc: Text, text: string): boolean {
  return showsSavedText(doc, text);
}

/**
 * Every change of the main editor's text, `doc` being the text now: the
 * user's edits mark its note modified, and an edit back to the text last
 * loaded or saved takes the mark away again.
 */
export function mainTextChanged(doc: Text): void {
  const { currentPath, applyingDocument, lastLoadedText } = documentState();
  if (currentPath !== null && !applyingDocument && editorTextChanged(showsSavedText(doc, lastLoadedText))) {
    renderTabs();
  }
}

/**
 * The main editor's whole text as its note's text: each line break the
 * editing left alone as the note has it, so that a save writes only what was
 * edited.
 */
export function noteText(): string {
  return withLineBreaksOf(documentState().lastLoadedText, mainEditor().state.doc.toString());
}

/** How reading a note for an editor ended. */
export type NoteRead =
  | { kind: "text"; text: string }
  | { kind: "cancelled" }
  | { kind: "unlockFailed"; error: unknown };

/**
 * Reads a note for an editor: a "vault:" note from the encrypted vault; an
 * unlocked protected note from the text kept when it was unlocked (its file
 * holds only the envelope); a protected note after asking for its password;
 * any other from its file. A file that reads as an envelope is refused
 * rather than shown, so that no save can write it back as a note. Other
 * failures throw.
 */
export async function readNoteText(path: string): Promise<NoteRead> {
  if (path.startsWith(VAULT_PREFIX)) {
    return { kind: "text", text: await vaultLoad({ rel: path.slice(VAULT_PREFIX.length) }) };
  }
  const unlocked = documentState().unlockedNotes.get(path);
  if (unlocked !== undefined) {
    return { kind: "text", text: unlocked };
  }
  if ((await noteIsProtected({ path })) === true) {
    return unlockNote(path);
  }
  const text = await loadDocument({ path });
  if (isEnvelopeText(text)) {
    throw strings.encryptedFile;
  }
  return { kind: "text", text };
}

/**
 * A note's text read once more, after its editor's question about unsaved
 * changes (which may have saved them); `before` when it no longer reads as
 * text.
 */
export async function readAgain(path: string, before: string): Promise<string> {
  const again = await readNoteText(path);
  return again.kind === "text" ? again.text : before;
}

/**
 * Opens a note into the main editor, optionally at a 1-based line: reads it
 * (asking for the password of a protected note), asks first when the note
 * shown has unsaved changes, shows it without marking it modified, redraws
 * the tabs and lists, runs the note-open hooks and reports "opened <name>".
 * When a later opening has started meanwhile, this one shows nothing.
 * Resolves true when the note is shown.
 */
export async function openNote(path: string, line?: number): Promise<boolean> {
  const generation = openingStarted();
  try {
    const read = await readNoteText(path);
    if (read.kind !== "text") {
      if (isLatestOpening(generation)) {
        setStatus(read.kind === "cancelled" ? strings.openCancelled : errorText(read.error));
      }
      return false;
    }
    if (!isLatestOpening(generation) || !(await confirmLeave()) || !isLatestOpening(generation)) {
      // A protected note unlocked for this opening is open nowhere after all.
      lockIfUnused(path);
      return false;
    }
    // The note shown, opened again: the question may just have saved it, so its text is read as it is now.
    const text = documentState().currentPath === path ? await readAgain(path, read.text) : read.text;
    if (!isLatestOpening(generation)) {
      return false;
    }
    noteOpened(path, text);
    showText(text);
    renderTabs();
    await runAnalysis();
    if (!isLatestOpening(generation)) {
      return false;
    }
    documentViews().noteShown();
    runNoteOpenHooks(currentHost(), { path, content: text });
    if (line !== undefined) {
      goToLine(mainEditor(), line);
    }
    updatePathbar();
    setStatus(strings.noteOpened(fileName(path)));
    return true;
  } catch (error) {
    if (isLatestOpening(generation)) {
      setStatus(failureText(strings.openError, error));
    }
    return false;
  }
}

/**
 * Shows the main editor's note as read from disk again, its unsaved changes
 * dropped at the user's word, as opening it again would; the plugins hear
 * of it as of an opening.
 */
export function reloadNote(path: string, text: string): void {
  if (documentState().currentPath !== path) {
    return;
  }
  noteOpened(path, text);
  showText(text);
  renderTabs();
  runNoteOpenHooks(currentHost(), { path, content: text });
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
