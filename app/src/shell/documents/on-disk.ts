// Another program's change to a note's file. A save replaces the file with
// the text the editor read or last saved plus its own edit, whatever the
// file holds now; so before a plain note is written, its file is read back,
// and when it is not what the editor last saw, the user decides: overwrite
// it, reload it (dropping the edits here), or write nothing.

import { errorText, loadDocument } from "../../backend";
import { fileName, isMissingFileError } from "../../lib";
import { askChoice, setStatus } from "../frame";
import { isEnvelopeText } from "./model";
import { strings } from "./strings";

/** What a note's file holds, against the text its editor last read or saved. */
export type OnDisk =
  | { kind: "same" }
  | { kind: "changed"; text: string }
  | { kind: "missing" }
  | { kind: "unreadable"; error: string };

/** Reads a plain note's file and compares it with `base`. */
export async function readOnDisk(path: string, base: string): Promise<OnDisk> {
  let text: string;
  try {
    text = await loadDocument({ path });
  } catch (error) {
    const message = errorText(error);
    return isMissingFileError(message) ? { kind: "missing" } : { kind: "unreadable", error: message };
  }
  return text === base ? { kind: "same" } : { kind: "changed", text };
}

/** The editor whose note is about to be written. */
export interface DiskChangeTarget {
  /** Drops its unsaved changes and shows `text`, its note as read from disk now. */
  reload(path: string, text: string): void;
}

type Answer = "overwrite" | "reload" | "cancel";

/** A file that is not as its editor last saw it. */
export type Differing = Exclude<OnDisk, { kind: "same" }>;

/** The question for what the file holds. */
function question(name: string, onDisk: Differing): { title: string; text: string; choices: { id: Answer; label: string }[] } {
  const cancel = { id: "cancel", label: strings.cancel } as const;
  switch (onDisk.kind) {
    case "changed":
      return {
        title: strings.diskChangedTitle,
        text: strings.diskChangedText(name),
        choices: [{ id: "overwrite", label: strings.overwrite }, { id: "reload", label: strings.reload }, cancel],
      };
    case "missing":
      return {
        title: strings.diskMissingTitle,
        text: strings.diskMissingText(name),
        choices: [{ id: "overwrite", label: strings.saveAgain }, cancel],
      };
    case "unreadable":
      return {
        title: strings.diskUnreadableTitle,
        text: strings.diskUnreadableText(name, onDisk.error),
        choices: [{ id: "overwrite", label: strings.overwrite }, cancel],
      };
  }
}

/**
 * Reads a plain note's file to compare with `base`; a file that has become a
 * protected note's envelope is refused without a question, since writing
 * the note's text over it would undo the protection.
 */
export async function checkOnDisk(path: string, base: string): Promise<OnDisk> {
  const onDisk = await readOnDisk(path, base);
  if (onDisk.kind === "changed" && isEnvelopeText(onDisk.text)) {
    throw strings.protectedMeanwhile;
  }
  return onDisk;
}

/** What the user chose for a file that is not as its editor last saw it. */
export type DiskAnswer = "overwrite" | "reloaded" | "cancelled";

/**
 * Asks what to do with a file that is not as its editor last saw it:
 * overwrite it (or write it again where it is gone), reload it (the editor
 * then shows the file's text, its own changes dropped), or write nothing.
 * The status line says when the note was reloaded or not written.
 */
export async function askAboutDisk(target: DiskChangeTarget, path: string, onDisk: Differing): Promise<DiskAnswer> {
  const name = fileName(path);
  const asked = question(name, onDisk);
  // Writing over the file by reflex (Ctrl+S, then Enter) would lose a change: Enter writes nothing,
  // except where the file is gone and saving it again loses nothing.
  const answer = await askChoice(asked.title, asked.text, asked.choices, onDisk.kind === "missing" ? "overwrite" : "cancel");
  if (answer === "overwrite") {
    return "overwrite";
  }
  if (answer === "reload" && onDisk.kind === "changed") {
    target.reload(path, onDisk.text);
    setStatus(strings.reloaded(name));
    return "reloaded";
  }
  setStatus(strings.notWritten(name, onDisk.kind));
  return "cancelled";
}

/**
 * Whether a write over `base` may go ahead: the file still holds `base`
 * ("same"), the file differed and the user chose to write over it
 * ("over"), or nothing is to be written (null: the user reloaded the note
 * or cancelled, and the status line says so).
 */
export async function mayWriteOver(target: DiskChangeTarget, path: string, base: string): Promise<"same" | "over" | null> {
  const onDisk = await checkOnDisk(path, base);
  if (onDisk.kind === "same") {
    return "same";
  }
  return (await askAboutDisk(target, path, onDisk)) === "overwrite" ? "over" : null;
}
