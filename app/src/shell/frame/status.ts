// The one status line through which the shell and the plugins report outcomes.

import { errorText } from "../../backend";
import { byId } from "./dom";
import { keyText } from "./keys-text";

/**
 * Replaces the status line's text at once; the last text stays until the
 * next call. Key signs read as this system names its keys.
 */
export function setStatus(text: string): void {
  const shown = keyText(text);
  byId("status").textContent = shown;
  // The window's smoke run reads the page's console.
  console.info(`orlumi status: ${shown}`);
}

/** The status text of a failed operation: "<operation>: <error>". */
export function failureText(operation: string, error: unknown): string {
  return `${operation}: ${errorText(error)}`;
}
