// The window the page lives in.

import { invoke } from "./ipc";

/**
 * Closes the window, and with it the program, asking nothing more: the page
 * calls it after a close request, once no note has unsaved changes. Rejects
 * where there is no window to close (the page served to a browser).
 */
export function closeWindow(): Promise<void> {
  return invoke("plugin:window|destroy");
}
