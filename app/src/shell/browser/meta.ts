// Writing notes' tags, status and pin: one note from the popover, or several
// from the cards' context menu (and the AI tagging). Each change is made to
// the values the note carries now, read from the note itself (an editor's
// text where the note is open, else its whole file), never from the
// listing, which may be older than what was typed and saved; only the field
// asked for changes. The documents write it (an editor holding the note
// takes the same change) and the listing entry takes the values written.

import type { FileEntry } from "../../backend";
import { changeNoteMeta } from "../documents";
import { failureText, setStatus } from "../frame";
import { entryMetaChanged } from "../workspace";
import { renderNoteList } from "./list-view";
import { changedMeta, updatedNotesText, type MetaChange } from "./model";
import { strings } from "./strings";
import { renderTagList } from "./tags-view";

/** Refills the popover after a change; its own module connects it. */
let refillPopover: () => void = () => undefined;

/** Connects the popover's refill; called once when the popover is wired. */
export function onMetaWritten(refill: () => void): void {
  refillPopover = refill;
}

/** One note's change: made to its values now, written, and copied into its entry. */
async function writeOne(entry: FileEntry, change: MetaChange): Promise<void> {
  entryMetaChanged(entry.path, await changeNoteMeta(entry.path, (now) => changedMeta(now, change)));
}

function redraw(): void {
  refillPopover();
  renderNoteList({ resetScroll: false });
  renderTagList();
}

/** Writes one note's change; "metadata saved", or "meta error: …" with the entry unchanged. */
export async function writeNoteMeta(entry: FileEntry, change: MetaChange): Promise<void> {
  try {
    await writeOne(entry, change);
  } catch (error) {
    setStatus(failureText(strings.metaError, error));
    return;
  }
  redraw();
  setStatus(strings.metaSaved);
}

/** How a change to several notes went: how many were written, how many failed, and the first failure's text. */
export interface MetaWriteResult {
  updated: number;
  failed: number;
  firstFailure: string;
}

/**
 * Writes a change to several notes, one after the other; a note that fails
 * says so and the next is still written. The status then tells how many
 * were updated and, when any failed, how many and why.
 */
export async function setMetaForNotes(
  entries: readonly FileEntry[],
  changeOf: (entry: FileEntry) => MetaChange,
): Promise<MetaWriteResult> {
  let updated = 0;
  let failed = 0;
  let firstFailure = "";
  for (const entry of entries) {
    try {
      await writeOne(entry, changeOf(entry));
      updated += 1;
    } catch (error) {
      failed += 1;
      const text = failureText(strings.metaError, error);
      firstFailure ||= text;
      setStatus(text);
    }
  }
  redraw();
  setStatus(updatedNotesText(updated, failed, firstFailure));
  return { updated, failed, firstFailure };
}
