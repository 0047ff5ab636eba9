// The shell's document state: which folder is open, what it lists and which
// note the main editor shows. Opening, saving and tabs build on it.

import type { FileEntry } from "./records";

/** The one document state of the page. */
export const documents = {
  /** Path of the note in the main editor. */
  currentPath: null as string | null,
  /** The note's text as last loaded or saved; the base of the next save. */
  lastLoadedText: "",
  /** Open notes in tab order. */
  noteTabs: [] as string[],
  /** Notes with unsaved changes. */
  dirtyPaths: new Set<string>(),
  /** Set only while the shell itself replaces the whole editor text. */
  applyingDocument: false,
  /** The open workspace folder; "" while none is open. */
  vaultRoot: "",
  /** The current listing: plain notes, then notes of the encrypted vault. */
  fileListing: [] as FileEntry[],
};
