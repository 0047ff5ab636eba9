// Password-protected notes: unlocking one with its password, protecting the
// note in the main editor and removing its protection, and dropping the kept
// key of a note that is open nowhere any more. The password goes from the
// prompt to the back end and nowhere else: not into a status text, the
// console or any storage.

import { errorText, noteIsProtected, noteLock, noteProtect, noteRemoveProtection, noteUnlock } from "../../backend";
import { failureText, passwordPrompt, setStatus } from "../frame";
import { refreshListing } from "./folder";
import { documentState, isEnvelopeText, noteLocked, noteSaved, noteUnlocked, unusedUnlocked, VAULT_PREFIX } from "./model";
import { noteText, type NoteRead } from "./notes";
import { mayWriteMainNote, writeNoteText } from "./save";
import { secondEditor } from "./second-editor";
import { strings } from "./strings";
import { renderTabs } from "./tabs";
import { noteWritten } from "./written";

/**
 * Asks for a protected note's password and unlocks it: the back end keeps
 * its key, the page its text. Cancelled: nothing is unlocked.
 */
export async function unlockNote(path: string): Promise<NoteRead> {
  const password = await passwordPrompt(strings.unlockTitle);
  if (password === null) {
    return { kind: "cancelled" };
  }
  let text: string;
  try {
    text = await noteUnlock({ path, password });
  } catch (error) {
    return { kind: "unlockFailed", error };
  }
  if (isEnvelopeText(text)) {
    // An envelope sealed inside an envelope: what came out is never a note.
    noteLock({ path }).catch(() => undefined);
    throw strings.encryptedFile;
  }
  noteUnlocked(path, text);
  return { kind: "text", text };
}

/** Drops the kept key of an unlocked protected note that no tab and no editor shows any more. */
export function lockIfUnused(path: string): void {
  if (!unusedUnlocked(path, secondEditor().path())) {
    return;
  }
  noteLocked(path);
  noteLock({ path }).catch(() => undefined);
}

/** Whether a plain note is protected: unlocked in this run, or its file an envelope. */
async function isProtected(path: string): Promise<boolean> {
  return documentState().unlockedNotes.has(path) || (await noteIsProtected({ path })) === true;
}

/** The listing after a change of protection; a failure to read it changes nothing of the change. */
async function relist(): Promise<void> {
  await refreshListing().catch(() => undefined);
}

/**
 * Protects the note of the main editor with a new password: its pending
 * edits are saved first, then the file becomes an envelope and later saves
 * stay encrypted.
 */
export async function protectNote(): Promise<void> {
  const path = documentState().currentPath;
  if (path === null || path.startsWith(VAULT_PREFIX)) {
    setStatus(strings.protectNoNote);
    return;
  }
  try {
    if (await isProtected(path)) {
      setStatus(strings.alreadyProtected);
      return;
    }
    const password = await passwordPrompt(strings.protectTitle, true);
    if (password === null || documentState().currentPath !== path) {
      return;
    }
    // The file becomes an envelope of the text here: a change another program made to it is asked about first.
    if (!(await mayWriteMainNote(path, documentState().lastLoadedText)) || documentState().currentPath !== path) {
      return;
    }
    const { lastLoadedText: base, editCount } = documentState();
    const text = noteText();
    await writeNoteText(path, base, text);
    noteSaved(path, text, editCount);
    noteWritten(path, text, "main");
    await noteProtect({ path, password });
    noteUnlocked(path, text);
  } catch (error) {
    setStatus(failureText(strings.protectError, error));
    return;
  }
  await relist();
  renderTabs();
  setStatus(strings.protected);
}

/**
 * Removes the protection of the note in the main editor with its password:
 * the file holds its text in the clear again, and the key is dropped.
 */
export async function removeNoteProtection(): Promise<void> {
  const path = documentState().currentPath;
  if (path === null || path.startsWith(VAULT_PREFIX)) {
    setStatus(strings.unprotectNoNote);
    return;
  }
  try {
    if (!(await isProtected(path))) {
      setStatus(strings.notProtected);
      return;
    }
    const password = await passwordPrompt(strings.unprotectTitle);
    if (password === null) {
      return;
    }
    await noteRemoveProtection({ path, password });
  } catch (error) {
    setStatus(errorText(error));
    return;
  }
  // The file now holds the note's text as last saved encrypted: the base of the next save.
  const plain = documentState().unlockedNotes.get(path);
  noteLocked(path);
  noteWritten(path, plain ?? noteText(), "elsewhere");
  await relist();
  renderTabs();
  setStatus(strings.unprotected);
}
