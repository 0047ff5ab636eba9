// The shell's native dialogs: open, save and message boxes of the desktop.

import { invoke } from "./ipc";

/** A file-type filter of the native dialogs. */
export interface DialogFilter {
  name: string;
  extensions: string[];
}

/** Options of the native open dialog. */
export interface OpenDialogOptions {
  directory?: boolean;
  multiple?: boolean;
  filters?: DialogFilter[];
  title?: string;
}

/** Options of the native save dialog. */
export interface SaveDialogOptions {
  /** The proposed file name. */
  defaultPath?: string;
  filters?: DialogFilter[];
  title?: string;
}

/** Options of the native message box. */
export interface MessageOptions {
  title?: string;
  kind?: "info" | "warning" | "error";
  /** "Ok" (default), "OkCancel" or "YesNo". */
  buttons?: "Ok" | "OkCancel" | "YesNo";
}

/** The native open dialog: a path, a list of paths (`multiple`), or null when cancelled. */
export function openDialog(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke("plugin:dialog|open", { options });
}

/** The native save dialog: the chosen path, or null when cancelled. Creates no file. */
export function saveDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke("plugin:dialog|save", { options });
}

/** A native message box; true when the user confirmed (Ok or Yes). */
export function message(text: string, options: MessageOptions = {}): Promise<boolean> {
  return invoke("plugin:dialog|message", { message: text, ...options });
}
