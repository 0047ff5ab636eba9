// The texts of opening folders and notes.

/** The documents' own texts. */
export const strings = {
  folderOpened: (count: number) => `vault: ${count} files`,
  vaultError: "vault error",
  noteOpened: (name: string) => `opened ${name}`,
  openError: "open error",
} as const;
