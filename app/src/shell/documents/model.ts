// The notes in the editor: which note the main editor shows, the text it was
// loaded with, the open tabs and the notes with unsaved changes, in one store
// changed through the functions below; and the rules of the tab bar and the
// path bar. No DOM here.

import { Text } from "@codemirror/state";
import type { FileEntry } from "../../backend/records";
import { fileName, mergeChanges } from "../../lib";
import { VAULT_PREFIX } from "../workspace/model";

export { VAULT_PREFIX };

/** The document state of the page. */
export interface DocumentState {
  /** Path of the note in the main editor. */
  readonly currentPath: string | null;
  /** The note's text as last loaded or saved; the base of the next save. */
  readonly lastLoadedText: string;
  /** Open notes in tab order. */
  readonly noteTabs: readonly string[];
  /** Notes with unsaved changes. */
  readonly dirtyPaths: ReadonlySet<string>;
  /** Set only while the shell itself replaces the whole editor text. */
  readonly applyingDocument: boolean;
  /**
   * Protected notes unlocked with their password in this run, each with its
   * text as last unlocked or saved; their saves stay encrypted. Opening such
   * a note again takes this text: its file holds only the envelope.
   */
  readonly unlockedNotes: ReadonlyMap<string, string>;
  /** Counts the user's edits of the main editor's text; a save tells by it whether typing went on meanwhile. */
  readonly editCount: number;
  /** Raised by every note opening; a slower, earlier opening sees a newer value and shows nothing. */
  readonly openGeneration: number;
  /**
   * The note was written elsewhere (the split editor, a metadata change)
   * where the unsaved changes here overlap that change: saving here would
   * write over it, so the save asks first.
   */
  readonly conflicted: boolean;
}

function initialState(): DocumentState {
  return {
    currentPath: null,
    lastLoadedText: "",
    noteTabs: [],
    dirtyPaths: new Set(),
    applyingDocument: false,
    unlockedNotes: new Map(),
    editCount: 0,
    openGeneration: 0,
    conflicted: false,
  };
}

let state: DocumentState = initialState();

/** The document state as it is now. */
export function documentState(): DocumentState {
  return state;
}

function withoutDirty(path: string): ReadonlySet<string> {
  if (!state.dirtyPaths.has(path)) {
    return state.dirtyPaths;
  }
  const dirtyPaths = new Set(state.dirtyPaths);
  dirtyPaths.delete(path);
  return dirtyPaths;
}

function withDirty(path: string): ReadonlySet<string> {
  return state.dirtyPaths.has(path) ? state.dirtyPaths : new Set(state.dirtyPaths).add(path);
}

/** Starts an opening of a note; answers its generation. */
export function openingStarted(): number {
  state = { ...state, openGeneration: state.openGeneration + 1 };
  return state.openGeneration;
}

/** Whether no note opening has started since the one of that generation. */
export function isLatestOpening(generation: number): boolean {
  return state.openGeneration === generation;
}

/** A note was read: it becomes the main editor's note, gets a tab and counts as unmodified. */
export function noteOpened(path: string, text: string): void {
  const noteTabs = state.noteTabs.includes(path) ? state.noteTabs : [...state.noteTabs, path];
  state = {
    ...state,
    currentPath: path,
    lastLoadedText: text,
    noteTabs,
    dirtyPaths: withoutDirty(path),
    conflicted: false,
  };
}

/**
 * The main editor's text changed: unless the shell itself is replacing it,
 * this counts as the user's edit. The current note is modified unless the
 * edit brought its text back to the text last loaded or saved
 * (`backToSaved`): a character typed and deleted again leaves nothing to
 * save. True when the note's modified mark came or went (its tab needs
 * drawing again).
 */
export function editorTextChanged(backToSaved: boolean): boolean {
  const path = state.currentPath;
  if (path === null || state.applyingDocument) {
    return false;
  }
  const wasModified = state.dirtyPaths.has(path);
  state = {
    ...state,
    editCount: state.editCount + 1,
    dirtyPaths: backToSaved ? withoutDirty(path) : withDirty(path),
    // Nothing of this editor's own is left to write over a change made elsewhere.
    conflicted: backToSaved ? false : state.conflicted,
  };
  return wasModified === backToSaved;
}

/**
 * Tells whether an editor's text is its note's saved text (the text last
 * loaded or saved), the two compared as editor documents, line breaks
 * aside. The saved text is made a document once; once the editor's own
 * document has matched it, that document takes its place, so that the
 * checks of the edits that follow find the parts they share at once and
 * compare only what changed.
 */
export function savedTextMatcher(): (doc: Text, saved: string) => boolean {
  let savedText: string | null = null;
  let savedDoc = Text.empty;
  return (doc, saved) => {
    if (saved !== savedText) {
      savedText = saved;
      savedDoc = Text.of(saved.split(/\r\n?|\n/));
    }
    if (!doc.eq(savedDoc)) {
      return false;
    }
    savedDoc = doc;
    return true;
  };
}

/** Runs `replace` as the shell's own replacement of the editor text, which marks nothing modified. */
export function applyingDocument(replace: () => void): void {
  state = { ...state, applyingDocument: true };
  try {
    replace();
  } finally {
    state = { ...state, applyingDocument: false };
  }
}

/** Whether the note in the main editor has unsaved changes. */
export function currentModified(): boolean {
  return state.currentPath !== null && state.dirtyPaths.has(state.currentPath);
}

/**
 * A save of `path` with `text` succeeded; `editCount` is the count when the
 * save took the text. When the note is still the main editor's, the text
 * becomes the base of the next save and the modified mark goes, unless the
 * user typed while the save was under way: those edits are not on disk yet,
 * and the note is modified (even when they undid the edits the save took).
 * When another note is shown, only the saved note's mark goes.
 */
export function noteSaved(path: string, text: string, editCount: number): void {
  if (state.currentPath !== path) {
    state = { ...state, dirtyPaths: withoutDirty(path) };
    return;
  }
  const typedMeanwhile = state.editCount !== editCount;
  state = {
    ...state,
    lastLoadedText: text,
    dirtyPaths: typedMeanwhile ? withDirty(path) : withoutDirty(path),
    conflicted: false,
  };
}

/**
 * The main editor's note was written elsewhere with `written` (its whole text
 * now). It becomes the base of the next save, and the editor's text follows
 * it: unmodified, the editor shows `written`; modified, the editor's own
 * change (from the old base to `current`) is carried over onto it when the
 * two do not overlap. Answers the text the editor is to show, or null when
 * it keeps its own (another note is shown, or the changes overlap: the note
 * is then marked conflicted and its next save asks first).
 */
export function mainNoteWritten(path: string, written: string, current: string): string | null {
  if (state.currentPath !== path) {
    return null;
  }
  const shown = followWritten(state.lastLoadedText, current, state.dirtyPaths.has(path), written);
  state = { ...state, lastLoadedText: written, conflicted: state.conflicted || shown === null };
  return shown;
}

/**
 * The text an editor holding a note shows once the note was written
 * elsewhere with `written`: that text when the editor had no unsaved change,
 * else its own change (from `loaded` to `current`) carried over onto it;
 * null when the two overlap and the editor keeps its own text.
 */
export function followWritten(loaded: string, current: string, modified: boolean, written: string): string | null {
  return modified ? mergeChanges(loaded, current, written) : written;
}

/**
 * The main editor's note was rewritten on disk by the page itself (a
 * metadata change) with `base`, the text that change gives of the text the
 * editor last saw, which becomes the base of its next save. The editor
 * either took the same change (`followed`; its note is modified unless it
 * now shows `base`, `showsBase`) or kept its own text, which its next save
 * then asks about before writing over the change.
 */
export function mainNoteRewritten(path: string, base: string, followed: boolean, showsBase: boolean): void {
  if (state.currentPath !== path) {
    return;
  }
  state = {
    ...state,
    lastLoadedText: base,
    dirtyPaths: followed && showsBase ? withoutDirty(path) : withDirty(path),
    conflicted: state.conflicted || !followed,
  };
}

/** The current note's unsaved changes were dropped; the caller puts its loaded text back. */
export function changesDiscarded(): void {
  if (state.currentPath !== null) {
    state = { ...state, dirtyPaths: withoutDirty(state.currentPath), conflicted: false };
  }
}

/**
 * A folder opened: no tabs and no modified marks; the note in the editor
 * stays, without a tab, and keeps its unsaved changes (typed while the
 * folder was read) counted, so that they are still asked about. Answers the
 * tabs closed.
 */
export function tabsCleared(): readonly string[] {
  const closed = state.noteTabs;
  const kept = currentModified() && state.currentPath !== null ? [state.currentPath] : [];
  state = { ...state, noteTabs: [], dirtyPaths: new Set(kept) };
  return closed;
}

/** What closing a tab did. */
export interface ClosedTab {
  /** Whether the closed tab held the main editor's note. */
  wasCurrent: boolean;
  /** The tab to open in its place: the one now at its index, else the one before; null when none is left. */
  next: string | null;
}

/** Removes a tab and its modified mark; null when the path has no tab. */
export function tabClosed(path: string): ClosedTab | null {
  const index = state.noteTabs.indexOf(path);
  if (index < 0) {
    return null;
  }
  const noteTabs = state.noteTabs.filter((tab) => tab !== path);
  state = { ...state, noteTabs, dirtyPaths: withoutDirty(path) };
  return { wasCurrent: state.currentPath === path, next: noteTabs[index] ?? noteTabs[index - 1] ?? null };
}

/** No note in the main editor any more. */
export function noteClosed(): void {
  state = { ...state, currentPath: null, lastLoadedText: "", conflicted: false };
}

/** A protected note was unlocked (or protected) in this run; `text` is its plaintext. */
export function noteUnlocked(path: string, text: string): void {
  state = { ...state, unlockedNotes: new Map(state.unlockedNotes).set(path, text) };
}

/** An unlocked note's text as last saved; nothing for a note that is not unlocked. */
export function unlockedTextSaved(path: string, text: string): void {
  if (state.unlockedNotes.has(path)) {
    noteUnlocked(path, text);
  }
}

/** A protected note's kept key was dropped, or its protection removed: its text is forgotten. */
export function noteLocked(path: string): void {
  if (state.unlockedNotes.has(path)) {
    const unlockedNotes = new Map(state.unlockedNotes);
    unlockedNotes.delete(path);
    state = { ...state, unlockedNotes };
  }
}

/**
 * Whether an unlocked protected note is open nowhere any more, so that its
 * key can go: no tab, not in the main editor, not in `otherEditorPath`.
 */
export function unusedUnlocked(path: string, otherEditorPath: string | null): boolean {
  return (
    state.unlockedNotes.has(path) && !state.noteTabs.includes(path) && state.currentPath !== path && otherEditorPath !== path
  );
}

/** Back to no note. */
export function resetDocuments(): void {
  state = initialState();
}

/** The mark an encrypted file's text begins with (a note's envelope, a legacy envelope). */
export const ENVELOPE_MARK = "ORLUMI-ENC:";

/**
 * Whether a text reads as an encrypted file: such a text is never shown as a
 * note, and never saved as one, since the back end would take it for an
 * envelope (and saving an envelope's text encrypted would seal it twice).
 */
export function isEnvelopeText(text: string): boolean {
  return text.startsWith(ENVELOPE_MARK);
}

/** A tab's title: the listing's title of the note, else its file name without a final ".md". */
export function tabTitle(path: string, listing: readonly FileEntry[]): string {
  const entry = listing.find((candidate) => candidate.path === path);
  return entry ? entry.title : fileName(path).replace(/\.md$/i, "");
}

/** A tab's tooltip: its title, and for the first nine tabs the key that switches to it. */
export function tabTooltip(title: string, index: number): string {
  return index < 9 ? `${title}  (⌘${index + 1})` : title;
}

/** The path bar's text for a note path (or none) and the open folder ("" for none). */
export function pathbarText(path: string | null, root: string): string {
  if (path !== null && path !== "") {
    return path.startsWith(VAULT_PREFIX) ? `${path.slice(VAULT_PREFIX.length)}  · encrypted` : path;
  }
  return root !== "" ? `${root}  · no file open` : "No file open";
}

/**
 * The folder a new note is suggested in: the open folder, else the folder of
 * the note shown, else none ("").
 */
export function newNoteFolder(root: string, currentPath: string | null): string {
  if (root !== "") {
    return root;
  }
  if (currentPath === null) {
    return "";
  }
  const cut = Math.max(currentPath.lastIndexOf("/"), currentPath.lastIndexOf("\\"));
  return cut < 0 ? "" : currentPath.slice(0, cut);
}

/** The path a new note is suggested at: "<folder>/<stem>-<milliseconds>.md", a bare name without a folder. */
export function newNotePath(folder: string, stem: string, milliseconds: number): string {
  const name = `${stem}-${milliseconds}.md`;
  return folder === "" ? name : `${folder}/${name}`;
}
