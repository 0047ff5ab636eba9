// Saving the main editor's note: one minimal replacement between the text as
// loaded and the text now, in UTF-8 byte offsets; notes of the encrypted
// vault and unlocked protected notes through their own commands; plugins may
// take a save over first.

import { noteSave, saveDocument, vaultSave } from "../../backend";
import { isNoChange, splitEdit } from "../../lib";
import { currentHost, runBeforeSaveHooks, runNoteSaveHooks } from "../../plugins/host";
import { failureText, setStatus } from "../frame";
import { documentState, noteSaved, VAULT_PREFIX } from "./model";
import { noteText } from "./notes";
import { strings } from "./strings";
import { renderTabs } from "./tabs";

/** Writes the text through the command its note needs; answers the status of success. */
async function write(path: string, base: string, text: string): Promise<string> {
  if (documentState().unlockedNotes.has(path)) {
    await noteSave({ path, content: text });
    return strings.savedEncrypted;
  }
  if (path.startsWith(VAULT_PREFIX)) {
    await vaultSave({ rel: path.slice(VAULT_PREFIX.length), content: text });
    return strings.saved;
  }
  const edit = splitEdit(base, text);
  const edits = isNoChange(edit) ? [] : [edit];
  await saveDocument({ path, original: base, edits });
  return edits.length === 0 ? strings.noChanges : strings.saved;
}

/**
 * Saves the note of the main editor. Resolves true when it is saved (also by
 * a plugin's before-save hook), false when there was no note or the save
 * failed; a failure leaves the text and the modified mark as they are and
 * says why in the status line.
 */
export async function saveNote(): Promise<boolean> {
  const { currentPath: path, lastLoadedText: base, editCount } = documentState();
  if (path === null) {
    setStatus(strings.noNote);
    return false;
  }
  const text = noteText();
  const host = currentHost();
  try {
    if (await runBeforeSaveHooks(host, { path, content: text })) {
      noteSaved(path, text, editCount);
      renderTabs();
      return true;
    }
  } catch (error) {
    setStatus(failureText(strings.saveError, error));
    return false;
  }
  let status: string;
  try {
    status = await write(path, base, text);
  } catch (error) {
    setStatus(failureText(strings.saveError, error));
    return false;
  }
  noteSaved(path, text, editCount);
  setStatus(status);
  renderTabs();
  runNoteSaveHooks(host, { path, content: text });
  return true;
}

/** The save key: the note of the main editor (the split editor's own save comes with the split editor). */
export function saveFocused(): Promise<boolean> {
  return saveNote();
}
