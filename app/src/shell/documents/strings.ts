// The texts of opening folders and notes, tabs, saving, protected notes and
// new notes.

/** A key combination after the action it runs, in brackets; nothing for an unbound action. */
const shownKey = (combo: string) => (combo === "" ? "" : ` (${combo})`);

/** The documents' own texts. */
export const strings = {
  folderOpened: (count: number) => `vault: ${count} files`,
  vaultError: "vault error",
  noteOpened: (name: string) => `opened ${name}`,
  openError: "open error",
  openCancelled: "open cancelled",
  encryptedFile: "the file is encrypted and cannot be opened as text",
  noNote: "open a file first",
  noNoteHint: (keys: { file: string; folder: string; newNote: string }) =>
    `No note open. Choose one in the note list, open a file${shownKey(keys.file)} or a folder${shownKey(keys.folder)}, or start a new note${shownKey(keys.newNote)}.`,
  saved: "saved",
  savedEncrypted: "saved (encrypted)",
  noChanges: "no changes",
  saveError: "save error",
  envelopeText: "a note cannot begin with “ORLUMI-ENC:”, the mark of an encrypted file",
  protectedMeanwhile: "the file was password-protected meanwhile; open it again with its password",
  changedTitle: "The note changed",
  changedText: (name: string) =>
    `“${name}” was written elsewhere (the other editor, or a metadata change) while it had unsaved changes here, and the two overlap. Save this editor's text over it?`,
  saveOver: "Save over it",
  diskChangedTitle: "Changed on disk",
  diskChangedText: (name: string) =>
    `“${name}” was changed on disk by another program after it was opened or last saved here. Overwrite it with the text here, or reload it from disk and drop the changes made here?`,
  diskMissingTitle: "No longer on disk",
  diskMissingText: (name: string) =>
    `“${name}” is no longer on disk: another program deleted or moved it. Save the text here as “${name}” again?`,
  diskUnreadableTitle: "Cannot check the file",
  diskUnreadableText: (name: string, error: string) =>
    `“${name}” could not be read back before saving (${error}), so a change by another program cannot be ruled out. Overwrite it with the text here?`,
  overwrite: "Overwrite",
  reload: "Reload",
  saveAgain: "Save again",
  reloaded: (name: string) => `reloaded ${name} from disk`,
  notWritten: (name: string, why: "changed" | "missing" | "unreadable") =>
    `“${name}” was not written: ${why === "changed" ? "it changed on disk" : why === "missing" ? "it is no longer on disk" : "it could not be read back"}`,
  markdownFilter: "Markdown",
  vaultTabMark: "🔒 ",
  modifiedMark: "●",
  closeBox: "×",
  unsavedTitle: "Unsaved changes",
  unsavedText: (name: string) => `“${name}” has changes that are not saved. Save them first?`,
  quitText: (names: readonly string[]) =>
    names.length === 1
      ? `“${names[0]}” has changes that are not saved. Save them before closing?`
      : `${names.map((name) => `“${name}”`).join(" and ")} have changes that are not saved. Save them before closing?`,
  quitSaveError: (name: string) => `not closed: “${name}” could not be saved`,
  quitError: "close error",
  save: "Save",
  saveAll: "Save all",
  discard: "Discard",
  cancel: "Cancel",
  unlockTitle: "This note is password-protected.\nEnter its password to open.",
  protectNoNote: "Open a plain note to protect it",
  alreadyProtected: "This note is already password-protected",
  protectTitle: "Set a password for this note.\nWarning: there is NO recovery — if you forget it, the note can’t be opened.",
  protected: "🔒 Note protected — saves stay encrypted",
  protectError: "protect error",
  unprotectNoNote: "Open the protected note first",
  notProtected: "This note is not password-protected",
  unprotectTitle: "Enter the note’s password to remove protection (writes it back as plain text).",
  unprotected: "Note protection removed",
  untitled: "untitled",
  created: (name: string) => `created ${name}`,
  newNoteError: "new note error",
  templateError: "template error",
} as const;
