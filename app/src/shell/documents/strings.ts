// The texts of opening folders and notes, tabs and saving.

/** The documents' own texts. */
export const strings = {
  folderOpened: (count: number) => `vault: ${count} files`,
  vaultError: "vault error",
  noteOpened: (name: string) => `opened ${name}`,
  openError: "open error",
  protectedNotAvailable: "Opening password-protected notes",
  noNote: "open a file first",
  saved: "saved",
  savedEncrypted: "saved (encrypted)",
  noChanges: "no changes",
  saveError: "save error",
  markdownFilter: "Markdown",
  vaultTabMark: "🔒 ",
  modifiedMark: "●",
  closeBox: "×",
  unsavedTitle: "Unsaved changes",
  unsavedText: (name: string) => `“${name}” has changes that are not saved. Save them first?`,
  save: "Save",
  discard: "Discard",
  cancel: "Cancel",
} as const;
