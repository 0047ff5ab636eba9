// The problems the back end's analysis finds in the main editor's note,
// shown four ways after every analysis: the Problems button's count and
// colour, marks in the editor, the rows of the list (each leading to its
// line) and the status line.

import type { Diagnostic } from "../../backend/records";
import { bytesToPositions } from "../../lib";
import { goToLine, mainEditor, setDiagnostics, type DiagnosticRange } from "../editor";
import { byId, el, setStatus } from "../frame";
import { problemCountText, problemMessage, problemsTone } from "./model";

export * from "./model";

/** The editor ranges of the problems that carry a byte range, converted against the analysed text. */
function editorRanges(diagnostics: readonly Diagnostic[], text: string): DiagnosticRange[] {
  const ranged = diagnostics.filter((diagnostic) => Number.isFinite(diagnostic.start) && Number.isFinite(diagnostic.end));
  const positions = bytesToPositions(text, ranged.flatMap((diagnostic) => [diagnostic.start, diagnostic.end]));
  return ranged.map((diagnostic, index) => ({
    from: positions[2 * index]!,
    to: positions[2 * index + 1]!,
    severity: diagnostic.severity,
  }));
}

function row(diagnostic: Diagnostic): HTMLElement {
  const element = el(
    "div",
    "row",
    el("span", `sev ${diagnostic.severity}`, diagnostic.severity),
    el("span", "ln", `L${diagnostic.line}`),
    el("span", "msg", problemMessage(diagnostic)),
  );
  element.addEventListener("click", () => goToLine(mainEditor(), diagnostic.line));
  return element;
}

/**
 * Shows one analysis' problems: the count and colour of the Problems button,
 * the marks in the main editor (byte offsets of `text`, the text analysed),
 * the rows of the list and, unless `quiet`, the count in the status line.
 */
export function showDiagnostics(diagnostics: readonly Diagnostic[], text: string, quiet = false): void {
  byId("probCount").textContent = String(diagnostics.length);
  const tone = problemsTone(diagnostics);
  const button = byId("probsBtn");
  button.classList.toggle("err", tone === "error");
  button.classList.toggle("warn", tone === "warning");
  const view = mainEditor();
  const length = view.state.doc.length;
  const ranges = editorRanges(diagnostics, text).map((range) => ({ ...range, from: Math.min(range.from, length), to: Math.min(range.to, length) }));
  view.dispatch({ effects: setDiagnostics.of(ranges) });
  byId("problems").replaceChildren(...diagnostics.map(row));
  if (!quiet) {
    setStatus(problemCountText(diagnostics.length));
  }
}
