// The notes in the editor: which note the main editor shows, the text it was
// loaded with, the open tabs and the notes with unsaved changes, in one store
// changed through the functions below; and the path bar's rule. No DOM here.

/** Marks a note of the encrypted vault. */
export const VAULT_PREFIX = "vault:";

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
}

function initialState(): DocumentState {
  return { currentPath: null, lastLoadedText: "", noteTabs: [], dirtyPaths: new Set(), applyingDocument: false };
}

let state: DocumentState = initialState();

/** The document state as it is now. */
export function documentState(): DocumentState {
  return state;
}

/** A note was read: it becomes the main editor's note, gets a tab and counts as unmodified. */
export function noteOpened(path: string, text: string): void {
  const dirtyPaths = new Set(state.dirtyPaths);
  dirtyPaths.delete(path);
  const noteTabs = state.noteTabs.includes(path) ? state.noteTabs : [...state.noteTabs, path];
  state = { ...state, currentPath: path, lastLoadedText: text, noteTabs, dirtyPaths };
}

/**
 * The main editor's text changed: the current note counts as modified unless
 * the shell itself is replacing the text.
 */
export function editorTextChanged(): void {
  const path = state.currentPath;
  if (path === null || state.applyingDocument || state.dirtyPaths.has(path)) {
    return;
  }
  state = { ...state, dirtyPaths: new Set(state.dirtyPaths).add(path) };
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

/** Back to no note. */
export function resetDocuments(): void {
  state = initialState();
}

/** The path bar's text for a note path (or none) and the open folder ("" for none). */
export function pathbarText(path: string | null, root: string): string {
  if (path !== null && path !== "") {
    return path.startsWith(VAULT_PREFIX) ? `${path.slice(VAULT_PREFIX.length)}  · encrypted` : path;
  }
  return root !== "" ? `${root}  · no file open` : "No file open";
}
