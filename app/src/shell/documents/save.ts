// Saving the main editor's note: one minimal replacement between the text as
// loaded and the text now, in UTF-8 byte offsets; notes of the encrypted
// vault and unlocked protected notes through their own commands; plugins may
// take a save over first. The split editor saves through the same routes.

import { noteIsProtected, noteSave, saveDocument, vaultSave } from "../../backend";
import { isNoChange, splitEdit } from "../../lib";
import { currentHost, runBeforeSaveHooks, runNoteSaveHooks } from "../../plugins/host";
import { failureText, setStatus } from "../frame";
import { currentModified, documentState, isEnvelopeText, noteSaved, VAULT_PREFIX } from "./model";
import { noteText, reloadNote } from "./notes";
import { mayWriteOver, type DiskChangeTarget } from "./on-disk";
import { secondEditor } from "./second-editor";
import { strings } from "./strings";
import { renderTabs } from "./tabs";
import { documentViews } from "./views";
import { confirmSaveOver, mainRewritten, noteWritten } from "./written";

/** How a note's text went to disk. */
export type WriteRoute = "encrypted" | "vault" | "edited" | "unchanged";

/**
 * Writes a note's text by the route its note needs: an unlocked protected
 * note sealed again with its kept key, a note of the encrypted vault whole,
 * any other as the one replacement from `base`. Refuses a text that reads as
 * an envelope (it would be sealed twice, or taken for an envelope), and a
 * plain save over a file that has been password-protected meanwhile, which
 * would replace the envelope with the text.
 */
export async function writeNoteText(path: string, base: string, text: string): Promise<WriteRoute> {
  if (isEnvelopeText(text)) {
    throw strings.envelopeText;
  }
  if (documentState().unlockedNotes.has(path)) {
    await noteSave({ path, content: text });
    return "encrypted";
  }
  if (path.startsWith(VAULT_PREFIX)) {
    await vaultSave({ rel: path.slice(VAULT_PREFIX.length), content: text });
    return "vault";
  }
  if ((await noteIsProtected({ path })) === true) {
    throw strings.protectedMeanwhile;
  }
  const edit = splitEdit(base, text);
  const edits = isNoChange(edit) ? [] : [edit];
  await saveDocument({ path, original: base, edits });
  return edits.length === 0 ? "unchanged" : "edited";
}

/** Whether a note is saved as a plain file (neither sealed with a kept key nor in the encrypted vault). */
export function isPlainNote(path: string): boolean {
  return !documentState().unlockedNotes.has(path) && !path.startsWith(VAULT_PREFIX);
}

/** What an editor holds when its save starts. */
export interface SaveSnapshot {
  path: string;
  /** The text its note was loaded or last saved with. */
  base: string;
  /** Its whole text now. */
  text: string;
  /** Its edit count now: typing during the save keeps the note modified. */
  editCount: number;
  /** Whether its note was written elsewhere over its unsaved changes. */
  conflicted: boolean;
  /** Whether it has unsaved changes. */
  modified: boolean;
}

/** An editor as its save sees it. */
export interface SaveTarget {
  /** Which editor: the other one holding the note is carried over onto the saved text. */
  by: "main" | "split";
  /** What it holds now; null when it holds no note. */
  snapshot(): SaveSnapshot | null;
  /** The save of `path` with `text`, taken at `editCount`, succeeded. */
  saved(path: string, text: string, editCount: number): void;
  /** The status after a save: by a plugin's before-save hook (null: none), sealed again, with no change, otherwise. */
  statuses: { hook: string | null; encrypted: string; unchanged: string; saved: string };
  /** The operation named in the status of a failure ("save error", …). */
  failure: string;
  /** Drops its unsaved changes and shows `text`, its note as read from disk now. */
  reload(path: string, text: string): void;
  /**
   * Its note was rewritten on disk by the page itself with `base` (a
   * metadata change): `base` is the base of its next save, and the editor
   * shows `text`, its own text with the same change, as one undoable step;
   * with `text` null it keeps its own text and its next save asks first.
   */
  rewritten(path: string, base: string, text: string | null): void;
}

/** An editor as the check of its file sees it: reloaded, and the other editor holding the note carried over onto the file's text. */
export function reloadingThrough(target: SaveTarget): DiskChangeTarget {
  return {
    reload(reloaded, text) {
      target.reload(reloaded, text);
      noteWritten(reloaded, text, target.by);
    },
  };
}

/** Before an editor's plain note is written over `base`: `mayWriteOver` with the editor reloaded as `reloadingThrough` says. */
function mayWriteNote(target: SaveTarget, path: string, base: string): Promise<"same" | "over" | null> {
  return mayWriteOver(reloadingThrough(target), path, base);
}

/**
 * Saves the note an editor holds: a note written elsewhere over its unsaved
 * changes is saved only when the user says so; the plugins' before-save
 * hooks may take the save over; otherwise the text goes by its route, a
 * plain note's only once its file is as the editor last saw it or the user
 * chose to write over it. After a save the other editor holding the note
 * follows the saved text, and the note-save hooks run. Resolves true when
 * saved; a failure says why in the status line and changes nothing.
 */
export async function saveThrough(target: SaveTarget): Promise<boolean> {
  const first = target.snapshot();
  if (first === null) {
    return false;
  }
  if (first.conflicted && !(await confirmSaveOver(first.path))) {
    return false;
  }
  const snapshot = target.snapshot();
  if (snapshot === null || snapshot.path !== first.path) {
    return false;
  }
  const { path, base, text, editCount } = snapshot;
  const host = currentHost();
  const succeeded = (route: WriteRoute | "hook"): void => {
    target.saved(path, text, editCount);
    noteWritten(path, text, target.by);
    documentViews().noteSaved(path, text);
    const { statuses } = target;
    const status = route === "hook" || route === "encrypted" || route === "unchanged" ? statuses[route] : statuses.saved;
    if (status !== null) {
      setStatus(status);
    }
  };
  try {
    if (await runBeforeSaveHooks(host, { path, content: text })) {
      succeeded("hook");
      return true;
    }
  } catch (error) {
    setStatus(failureText(target.failure, error));
    return false;
  }
  try {
    const check = isPlainNote(path) ? await mayWriteNote(target, path, base) : "same";
    if (check === null || target.snapshot()?.path !== path) {
      return false;
    }
    const route = await writeNoteText(path, base, text);
    // Written over a file that differed, the note's text reached the disk even without an edit here.
    succeeded(route === "unchanged" && check === "over" ? "edited" : route);
  } catch (error) {
    setStatus(failureText(target.failure, error));
    return false;
  }
  runNoteSaveHooks(host, { path, content: text });
  return true;
}

/** The main editor as its save and a metadata change of its note see it. */
export const mainTarget: SaveTarget = {
  by: "main",
  snapshot() {
    const { currentPath: path, lastLoadedText: base, editCount, conflicted } = documentState();
    return path === null ? null : { path, base, text: noteText(), editCount, conflicted, modified: currentModified() };
  },
  saved(path, text, editCount) {
    noteSaved(path, text, editCount);
    renderTabs();
  },
  statuses: { hook: null, encrypted: strings.savedEncrypted, unchanged: strings.noChanges, saved: strings.saved },
  failure: strings.saveError,
  reload: reloadNote,
  rewritten: mainRewritten,
};

/** `mayWriteOver` for the main editor's note, before a write of its own (protecting it). */
export function mayWriteMainNote(path: string, base: string): Promise<"same" | "over" | null> {
  return mayWriteNote(mainTarget, path, base);
}

/**
 * Saves the note of the main editor. Resolves true when it is saved (also by
 * a plugin's before-save hook), false when there was no note, the user kept
 * it from writing over a change made elsewhere, or the save failed; a
 * failure leaves the text and the modified mark as they are and says why in
 * the status line.
 */
export function saveNote(): Promise<boolean> {
  if (documentState().currentPath === null) {
    setStatus(strings.noNote);
    return Promise.resolve(false);
  }
  return saveThrough(mainTarget);
}

/** `saveNote` with a failure reported in the status line as `failure` (the operation) and the error. */
export function saveNoteReporting(failure: string): Promise<boolean> {
  return saveThrough({ ...mainTarget, failure });
}

/** The save key: the split editor's note while the focus is inside it, else the main editor's. */
export function saveFocused(): Promise<boolean> {
  const second = secondEditor();
  return second.focused() ? second.save() : saveNote();
}
