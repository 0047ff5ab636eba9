// Saving the main editor's note: one minimal replacement between the text as
// loaded and the text now, in UTF-8 byte offsets; notes of the encrypted
// vault and unlocked protected notes through their own commands; plugins may
// take a save over first. The split editor saves through the same routes.

import { noteIsProtected, noteSave, saveDocument, vaultSave } from "../../backend";
import { isNoChange, splitEdit } from "../../lib";
import { currentHost, runBeforeSaveHooks, runNoteSaveHooks } from "../../plugins/host";
import { failureText, setStatus } from "../frame";
import { documentState, isEnvelopeText, noteSaved, VAULT_PREFIX } from "./model";
import { noteText, reloadNote } from "./notes";
import { mayWriteOver, type DiskChangeTarget } from "./on-disk";
import { secondEditor } from "./second-editor";
import { strings } from "./strings";
import { renderTabs } from "./tabs";
import { documentViews } from "./views";
import { confirmSaveOver, noteWritten } from "./written";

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
function isPlainNote(path: string): boolean {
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
}

/**
 * Before an editor's plain note is written over `base`: true when its file
 * still holds `base` or the user chose to write over it; after a reload,
 * the other editor holding the note is carried over onto the file's text.
 */
function mayWriteNote(target: SaveTarget, path: string, base: string): Promise<boolean> {
  const reloading: DiskChangeTarget = {
    reload(reloaded, text) {
      target.reload(reloaded, text);
      noteWritten(reloaded, text, target.by);
    },
  };
  return mayWriteOver(reloading, path, base);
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
    if (isPlainNote(path) && !((await mayWriteNote(target, path, base)) && target.snapshot()?.path === path)) {
      return false;
    }
    succeeded(await writeNoteText(path, base, text));
  } catch (error) {
    setStatus(failureText(target.failure, error));
    return false;
  }
  runNoteSaveHooks(host, { path, content: text });
  return true;
}

const mainTarget: SaveTarget = {
  by: "main",
  snapshot() {
    const { currentPath: path, lastLoadedText: base, editCount, conflicted } = documentState();
    return path === null ? null : { path, base, text: noteText(), editCount, conflicted };
  },
  saved(path, text, editCount) {
    noteSaved(path, text, editCount);
    renderTabs();
  },
  statuses: { hook: null, encrypted: strings.savedEncrypted, unchanged: strings.noChanges, saved: strings.saved },
  failure: strings.saveError,
  reload: reloadNote,
};

/** `mayWriteOver` for the main editor's note, before a write of its own (protecting it). */
export function mayWriteMainNote(path: string, base: string): Promise<boolean> {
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
