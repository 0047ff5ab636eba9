// The split editor's texts.

/** The split editor's own texts. */
export const strings = {
  noNote: "—",
  modifiedMark: "•",
  save: "Save",
  saveTitle: "Save (⌘S when focused here)",
  close: "✕",
  closeTitle: "Close split",
  alreadyInMain: "That note is already open in the main editor",
  openCancelled: "open cancelled",
  openError: "split open error",
  saved: "saved (split)",
  savedEncrypted: "saved (encrypted, split)",
  noChanges: "no changes",
  saveError: "split save error",
  noFolder: "open a folder first",
  pickerTitle: "Open in split (right pane)",
  filterPlaceholder: "filter notes…",
} as const;
