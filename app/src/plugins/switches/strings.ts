// The texts of the core-plugin switches and their dialog.

/** The Core Plugins dialog's texts and the switches' status texts. */
export const strings = {
  dialogTitle: "Core Plugins",
  head: "Enabled features",
  noCorePlugins: "No toggleable core plugins.",
  noteStart: "Toggling takes effect immediately and is saved to ",
  noteEnd: " in this vault.",
  noFolder: "Open a vault to persist your choice.",
  alwaysLoad: " Heavy verticals (Carnatic, AI) always load.",
  writeError: "core plugins error",
} as const;
