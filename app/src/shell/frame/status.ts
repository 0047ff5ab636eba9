// The one status line through which the shell and the plugins report outcomes.

import { errorText } from "../../backend";
import { byId } from "./dom";

/** Replaces the status line's text at once; the last text stays until the next call. */
export function setStatus(text: string): void {
  byId("status").textContent = text;
  // The window's smoke run reads the page's console.
  console.info(`orlumi status: ${text}`);
}

/** The status text of a failed operation: "<operation>: <error>". */
export function failureText(operation: string, error: unknown): string {
  return `${operation}: ${errorText(error)}`;
}
