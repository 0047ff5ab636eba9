// The editor's text and cursor changes as transactions: state in, change
// out, no view. The main editor and the plugins apply them.

import { EditorSelection, type EditorState, type TransactionSpec } from "@codemirror/state";

/** The transaction that puts an empty cursor at the start of a 1-based line (limited to the text). */
export function goToLineSpec(state: EditorState, line: number): TransactionSpec {
  const number = Math.min(state.doc.lines, Math.max(1, Math.trunc(line) || 1));
  const at = state.doc.line(number).from;
  return { selection: EditorSelection.cursor(at), scrollIntoView: true };
}

/**
 * Inserts at the head of the main selection, leaving a selected range in
 * place; the cursor ends after the text. The cursor is placed by the text as
 * the editor stores it, where "\r\n" counts as one line break.
 */
export function insertAtCursorSpec(state: EditorState, text: string): TransactionSpec {
  const head = state.selection.main.head;
  const insert = state.toText(text);
  return { changes: { from: head, insert }, selection: EditorSelection.cursor(head + insert.length), scrollIntoView: true };
}

/** Replaces the main selection's range; the cursor ends after the text. */
export function replaceSelectionSpec(state: EditorState, text: string): TransactionSpec {
  const { from, to } = state.selection.main;
  const insert = state.toText(text);
  return { changes: { from, to, insert }, selection: EditorSelection.cursor(from + insert.length), scrollIntoView: true };
}

/** The transaction that replaces the whole text. */
export function replaceAllSpec(state: EditorState, text: string): TransactionSpec {
  return { changes: { from: 0, to: state.doc.length, insert: text } };
}
