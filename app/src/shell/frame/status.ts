// The one status line through which the shell and the plugins report outcomes.

import { errorText } from "../../backend";
import { byId } from "./dom";
import { keyText } from "./keys-text";

/** Counts the texts the status line has shown. */
let shownCount = 0;

/** How many texts the status line has shown so far; a report that comes late compares it with the count it started at. */
export function statusCount(): number {
  return shownCount;
}

/**
 * Replaces the status line's text at once; the last text stays until the
 * next call. Key signs read as this system names its keys.
 */
export function setStatus(text: string): void {
  shownCount += 1;
  const shown = keyText(text);
  byId("status").textContent = shown;
  // The window's smoke run reads the page's console.
  console.info(`orlumi status: ${shown}`);
}

/** The status text of a failed operation: "<operation>: <error>". */
export function failureText(operation: string, error: unknown): string {
  return `${operation}: ${errorText(error)}`;
}
