// The About and Help dialogs.

export { openAbout, openHelp } from "./dialogs";
