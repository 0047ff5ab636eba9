// The texts the shell shows, in one place.

/** The version shown in the toolbar and the About dialog. */
export const VERSION = "0.1.0";

/** The shell's own texts. */
export const strings = {
  startMessage: "Open a folder to begin  ·  ⌘/Ctrl+P to jump  ·  ⌘/Ctrl+⇧P for commands",
  buildTitle: "build",
  buildLabel: `v${VERSION}`,
  folderOpened: (count: number) => `vault: ${count} files`,
  vaultError: "vault error",
  unknownCommand: (id: string) => `Unknown command: ${id}`,
  notAvailable: (what: string) => `${what} is not available in this build`,
  noMatches: "No matches",
} as const;
