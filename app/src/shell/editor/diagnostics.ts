// The back end's problems, underlined where they are in the main editor. The
// marks follow the text through edits until the next analysis replaces them.

import { StateEffect, StateField, type Range } from "@codemirror/state";
import { Decoration, type DecorationSet, EditorView } from "@codemirror/view";

/** A problem's range in editor positions, and its severity. */
export interface DiagnosticRange {
  from: number;
  to: number;
  severity: string;
}

/** Replaces the whole set of problem marks. */
export const setDiagnostics = StateEffect.define<readonly DiagnosticRange[]>();

const errorMark = Decoration.mark({ class: "cm-diag-error" });
const warningMark = Decoration.mark({ class: "cm-diag-warn" });

/** The marks of a list of problems: empty ranges dropped, in order of their start. */
function marksOf(diagnostics: readonly DiagnosticRange[]): DecorationSet {
  const ranges: Range<Decoration>[] = diagnostics
    .filter((diagnostic) => diagnostic.to > diagnostic.from)
    .map((diagnostic) => (diagnostic.severity === "error" ? errorMark : warningMark).range(diagnostic.from, diagnostic.to));
  return Decoration.set(ranges, true);
}

/** The problem marks of the main editor. */
export const diagnosticsField = StateField.define<DecorationSet>({
  create: () => Decoration.none,
  update(marks, transaction) {
    let next = marks.map(transaction.changes);
    for (const effect of transaction.effects) {
      if (effect.is(setDiagnostics)) {
        next = marksOf(effect.value);
      }
    }
    return next;
  },
  provide: (field) => EditorView.decorations.from(field),
});

/** Wavy underlines: the error colour for errors, the warning colour for the rest. */
export const diagnosticsTheme = EditorView.baseTheme({
  ".cm-diag-error": {
    textDecoration: "underline wavy var(--err)",
    textDecorationSkipInk: "none",
    textUnderlineOffset: "3px",
  },
  ".cm-diag-warn": {
    textDecoration: "underline wavy var(--warn)",
    textDecorationSkipInk: "none",
    textUnderlineOffset: "3px",
  },
});
