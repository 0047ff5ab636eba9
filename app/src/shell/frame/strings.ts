// The texts the shell's frame shows, in one place.

/** The version shown in the toolbar and the About dialog. */
export const VERSION = "0.1.0";

/** The frame's own texts. */
export const strings = {
  startMessage: "Open a folder to begin  ·  ⌘/Ctrl+P to jump  ·  ⌘/Ctrl+⇧P for commands",
  buildTitle: "build",
  buildLabel: `v${VERSION}`,
  notAvailable: (what: string) => `${what} is not available in this build`,
  closeNotice: "Close",
} as const;

/** The password prompt's texts. */
export const passwordStrings = {
  placeholder: "Password",
  confirmPlaceholder: "Confirm password",
  cancel: "Cancel",
  ok: "OK",
  problems: {
    empty: "Enter a password.",
    short: "Use at least 8 characters.",
    mismatch: "Passwords do not match.",
  },
} as const;
