// The split editor's state: the note it holds, the text that note was
// loaded or saved with, and whether it has unsaved changes, in one store
// changed through the functions below; and the rows of its note picker. No
// DOM here.

import type { FileEntry } from "../../backend/records";
import { followWritten } from "../documents/model";

/** The split editor's state. */
export interface SplitState {
  /** The note it holds, or null. */
  readonly path: string | null;
  /** Its text as last loaded or saved: the base of the next save. */
  readonly loadedText: string;
  /** Whether it has unsaved changes. */
  readonly dirty: boolean;
  /** Set only while the page itself replaces the split editor's text. */
  readonly loading: boolean;
  /** Counts the user's edits; a save tells by it whether typing went on meanwhile. */
  readonly editCount: number;
  /** Raised by every opening in the split; an earlier, slower opening shows nothing. */
  readonly openGeneration: number;
  /** The note was written elsewhere in a way its unsaved changes overlap: the next save asks first. */
  readonly conflicted: boolean;
}

function initialState(): SplitState {
  return {
    path: null,
    loadedText: "",
    dirty: false,
    loading: false,
    editCount: 0,
    openGeneration: 0,
    conflicted: false,
  };
}

let state: SplitState = initialState();

/** The split editor's state as it is now. */
export function splitState(): SplitState {
  return state;
}

/** Starts an opening in the split; answers its generation. */
export function splitOpeningStarted(): number {
  state = { ...state, openGeneration: state.openGeneration + 1 };
  return state.openGeneration;
}

/** Whether no opening in the split has started since the one of that generation. */
export function isLatestSplitOpening(generation: number): boolean {
  return state.openGeneration === generation;
}

/** A note was read into the split: it holds that note, unmodified. */
export function splitOpened(path: string, text: string): void {
  state = { ...state, path, loadedText: text, dirty: false, conflicted: false };
}

/** Runs `replace` as the page's own replacement of the split editor's text, which marks nothing modified. */
export function splitLoading(replace: () => void): void {
  state = { ...state, loading: true };
  try {
    replace();
  } finally {
    state = { ...state, loading: false };
  }
}

/**
 * The split editor's text changed: unless the page itself is replacing it,
 * its note is modified, or not when the edit brought its text back to the
 * text last loaded or saved (`backToSaved`). True when the modified mark
 * came or went (its head needs drawing again).
 */
export function splitEdited(backToSaved: boolean): boolean {
  if (state.path === null || state.loading) {
    return false;
  }
  const changed = state.dirty === backToSaved;
  state = {
    ...state,
    editCount: state.editCount + 1,
    dirty: !backToSaved,
    conflicted: backToSaved ? false : state.conflicted,
  };
  return changed;
}

/**
 * A save of `path` with `text` succeeded; `editCount` is the count when the
 * save took the text. Applies only while the split still holds that note;
 * typing during the save keeps the note modified.
 */
export function splitSaved(path: string, text: string, editCount: number): void {
  if (state.path !== path) {
    return;
  }
  state = { ...state, loadedText: text, dirty: state.editCount !== editCount, conflicted: false };
}

/**
 * The split's note was written elsewhere with `written`. Answers the text
 * the split editor is to show, or null when it keeps its own (the changes
 * overlap, and its next save asks).
 */
export function splitNoteWritten(path: string, written: string, current: string): string | null {
  if (state.path !== path) {
    return null;
  }
  const shown = followWritten(state.loadedText, current, state.dirty, written);
  state = { ...state, loadedText: written, conflicted: state.conflicted || shown === null };
  return shown;
}

/**
 * The split's note was rewritten on disk by the page itself (a metadata
 * change) with `base`, which becomes the base of its next save; as for the
 * main editor (`mainNoteRewritten`), it took the same change or keeps its
 * own text and asks before its next save.
 */
export function splitNoteRewritten(path: string, base: string, followed: boolean, showsBase: boolean): void {
  if (state.path !== path) {
    return;
  }
  state = { ...state, loadedText: base, dirty: !(followed && showsBase), conflicted: state.conflicted || !followed };
}

/** The split holds no note any more; answers the path it held. */
export function splitClosed(): string | null {
  const closed = state.path;
  state = { ...state, path: null, loadedText: "", dirty: false, conflicted: false };
  return closed;
}

/** One row of the split's note picker: the note's path, its title and rel. */
export interface PickerRow {
  path: string;
  title: string;
  rel: string;
}

/**
 * The picker's rows, in listing order: every note whose title, a space and
 * rel contain the filter, ignoring case. A row shows the note's name when
 * its title is empty.
 */
export function pickerRows(listing: readonly FileEntry[], filter: string): PickerRow[] {
  const wanted = filter.toLowerCase();
  return listing
    .filter((entry) => `${entry.title} ${entry.rel}`.toLowerCase().includes(wanted))
    .map((entry) => ({ path: entry.path, title: entry.title === "" ? entry.name : entry.title, rel: entry.rel }));
}

/** Back to the start: no note in the split. */
export function resetSplit(): void {
  state = initialState();
}
