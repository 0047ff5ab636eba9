// The editor's text and cursor changes as transactions: state in, change
// out, no view. The main editor and the plugins apply them.

import { EditorSelection, Transaction, type EditorState, type TransactionSpec } from "@codemirror/state";
import { replacementBetween } from "../../lib";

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

/**
 * The transaction that puts another note's text into the editor: the whole
 * text replaced, the cursor at its start, and no undo step, so that undoing
 * in the new note can never bring back the text of the one before.
 */
export function loadTextSpec(state: EditorState, text: string): TransactionSpec {
  return {
    changes: { from: 0, to: state.doc.length, insert: text },
    selection: EditorSelection.cursor(0),
    scrollIntoView: true,
    annotations: Transaction.addToHistory.of(false),
  };
}

/**
 * The transaction that makes the text `text` by the one smallest
 * replacement, out of the undo history: the cursor and the rest of the
 * history stay where they were around it. Used when a note the editor holds
 * was written elsewhere.
 */
export function retextSpec(state: EditorState, text: string): TransactionSpec {
  const change = replacementBetween(state.doc.toString(), state.toText(text).toString());
  return { changes: change, annotations: Transaction.addToHistory.of(false) };
}
