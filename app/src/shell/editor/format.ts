// Formatting of the main editor's Markdown as transactions: emphasis around
// the selection, a block marker at the start of a line, links and snippets,
// and the word counts of the toolbar. State in, change out; no view.

import { type ChangeSet, EditorSelection, type EditorState, type Text, type TransactionSpec } from "@codemirror/state";

/** Where a snippet's source text puts the cursor; removed before insertion. */
const CURSOR_MARK = "$|";

/** The snippets of the format bar, in source form. */
export const snippets = {
  hr: "\n---\n\n",
  codeblock: "\n```\n$|\n```\n",
} as const;

/** A snippet's name. */
export type SnippetName = keyof typeof snippets;

/** Whether a name is a snippet's. */
export function isSnippetName(name: string): name is SnippetName {
  return Object.hasOwn(snippets, name);
}

/**
 * Puts the marker on both sides of the main selection; the selected text
 * stays selected between the markers (an empty selection leaves the cursor
 * between them).
 */
export function wrapSelectionSpec(state: EditorState, marker: string): TransactionSpec {
  const { from, to } = state.selection.main;
  return {
    changes: [
      { from, insert: marker },
      { from: to, insert: marker },
    ],
    selection: EditorSelection.range(from + marker.length, to + marker.length),
    scrollIntoView: true,
  };
}

const HEADING_MARKER = /^ *#{1,6} +/;
const QUOTE_MARKER = /^ *> +/;
const LIST_MARKER = /^ *(?:[-*+] \[.\] +|[-*+] +|\d+[.)] +)/;

/** The marker of the prefix's family at the start of a line: a heading, a quote or a list item; null for any other prefix. */
function markerFamily(prefix: string): RegExp | null {
  if (/^#{1,6} $/.test(prefix)) {
    return HEADING_MARKER;
  }
  if (prefix === "> ") {
    return QUOTE_MARKER;
  }
  if (prefix === "- " || prefix === "1. " || prefix === "- [ ] ") {
    return LIST_MARKER;
  }
  return null;
}

/**
 * Sets a block marker at the start of the line that holds the main
 * selection's start, replacing a marker of the same family there: "## " on a
 * "# " line gives "## ", "- " on a task gives a plain bullet. Not a toggle.
 */
export function setLinePrefixSpec(state: EditorState, prefix: string): TransactionSpec {
  const line = state.doc.lineAt(state.selection.main.from);
  const family = markerFamily(prefix);
  const existing = family?.exec(line.text)?.[0].length ?? 0;
  return { changes: { from: line.from, to: line.from + existing, insert: prefix }, scrollIntoView: true };
}

const LINK_TARGET = "https://";

/**
 * Turns the main selection (or the word "text" when it is empty) into a
 * link whose target is to be typed: the cursor stands after "https://".
 */
export function insertLinkSpec(state: EditorState): TransactionSpec {
  const { from, to } = state.selection.main;
  const text = from === to ? "text" : state.sliceDoc(from, to);
  const link = `[${text}](${LINK_TARGET})`;
  return {
    changes: { from, to, insert: link },
    selection: EditorSelection.cursor(from + link.length - 1),
    scrollIntoView: true,
  };
}

/** Inserts a snippet at the end of the main cursor's line; the cursor goes where the snippet marks it. */
export function insertSnippetSpec(state: EditorState, snippet: SnippetName): TransactionSpec {
  const source: string = snippets[snippet];
  const mark = source.indexOf(CURSOR_MARK);
  const text = mark < 0 ? source : source.slice(0, mark) + source.slice(mark + CURSOR_MARK.length);
  const at = state.doc.lineAt(state.selection.main.head).to;
  return {
    changes: { from: at, insert: text },
    selection: EditorSelection.cursor(at + (mark < 0 ? text.length : mark)),
    scrollIntoView: true,
  };
}

/** The number of runs of non-whitespace characters in a text. */
export function countWords(text: string): number {
  return text.match(/\S+/g)?.length ?? 0;
}

/** The words of the lines from..to (1-based, both included) of a text; a word never spans a line break. */
export function wordsOfLines(doc: Text, from: number, to: number): number {
  let words = 0;
  for (let line = from; line <= to; line += 1) {
    words += countWords(doc.line(line).text);
  }
  return words;
}

/**
 * The word count of a changed text from the count before the change: only
 * the lines the change touched are counted again, so typing in a long note
 * costs a line, not the note.
 */
export function wordCountAfter(words: number, before: Text, after: Text, changes: ChangeSet): number {
  let fromA = Infinity;
  let toA = -1;
  let fromB = Infinity;
  let toB = -1;
  changes.iterChangedRanges((a0, a1, b0, b1) => {
    fromA = Math.min(fromA, a0);
    toA = Math.max(toA, a1);
    fromB = Math.min(fromB, b0);
    toB = Math.max(toB, b1);
  });
  if (toA < 0) {
    return words;
  }
  const old = wordsOfLines(before, before.lineAt(fromA).number, before.lineAt(toA).number);
  return words - old + wordsOfLines(after, after.lineAt(fromB).number, after.lineAt(toB).number);
}

/**
 * The toolbar's counts: of the main selection when `selected`, else of the
 * whole text with a reading time at 200 words a minute; "" for a text of
 * whitespace only. Characters are UTF-16 units.
 */
export function statsText(words: number, chars: number, selected: boolean): string {
  if (selected) {
    return `${words} words · ${chars} chars selected`;
  }
  return words === 0 ? "" : `${words} words · ${chars} chars · ${Math.max(1, Math.round(words / 200))} min`;
}
