// The problems list's rules that need no page. No DOM here.

import type { Diagnostic } from "../../backend/records";

/** The status line after an analysis: the number of problems found. */
export function problemCountText(count: number): string {
  if (count === 0) {
    return "no problems";
  }
  return count === 1 ? "1 problem" : `${count} problems`;
}

/** The Problems button's colour: "error" when any problem is an error, "warning" for other problems, "" for none. */
export function problemsTone(diagnostics: readonly Diagnostic[]): "error" | "warning" | "" {
  if (diagnostics.some((diagnostic) => diagnostic.severity === "error")) {
    return "error";
  }
  return diagnostics.length > 0 ? "warning" : "";
}

/** A row's message: the text, two spaces and the code in parentheses. */
export function problemMessage(diagnostic: Diagnostic): string {
  return `${diagnostic.message}  (${diagnostic.code})`;
}
