import { EditorSelection, EditorState, type TransactionSpec } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import {
  countWords,
  insertLinkSpec,
  insertSnippetSpec,
  setLinePrefixSpec,
  statsText,
  wordCountAfter,
  wordsOfLines,
  wrapSelectionSpec,
} from "../../../src/shell/editor/format";
import { floatbarPlacement } from "../../../src/shell/editor/placement";

/** The text with the selection between "«" and "»", or the cursor at "¦". */
function stateOf(marked: string): EditorState {
  const cursor = marked.indexOf("¦");
  if (cursor >= 0) {
    return EditorState.create({ doc: marked.replace("¦", ""), selection: EditorSelection.cursor(cursor) });
  }
  const from = marked.indexOf("«");
  const to = marked.indexOf("»") - 1;
  return EditorState.create({ doc: marked.replace("«", "").replace("»", ""), selection: EditorSelection.single(from, to) });
}

/** The text after a change, with the selection marked the same way. */
function marked(state: EditorState): string {
  const { from, to } = state.selection.main;
  const doc = state.doc.toString();
  return from === to ? `${doc.slice(0, from)}¦${doc.slice(from)}` : `${doc.slice(0, from)}«${doc.slice(from, to)}»${doc.slice(to)}`;
}

const after = (text: string, spec: (state: EditorState) => TransactionSpec) => {
  const state = stateOf(text);
  return marked(state.update(spec(state)).state);
};

describe("wrapSelection", () => {
  it.each([
    ["a «word» here", "**", "a **«word»** here"],
    ["a ¦ here", "**", "a **¦** here"],
    ["«two\nlines»", "~~", "~~«two\nlines»~~"],
    ["x «code»", "`", "x `«code»`"],
  ])("%j with %j", (text, marker, expected) => {
    expect(after(text, (state) => wrapSelectionSpec(state, marker))).toBe(expected);
  });
});

describe("setLinePrefix", () => {
  it.each([
    ["plain¦ line", "## ", "## plain line"],
    ["# Title¦", "## ", "## Title"],
    ["1. item¦", "## ", "## 1. item"],
    ["> quoted¦", "> ", "> quoted"],
    ["- [x] done¦", "- ", "- done"],
    ["  * bullet¦", "1. ", "1. bullet"],
    ["3) third¦", "- [ ] ", "- [ ] third"],
    ["- item¦", "> ", "> - item"],
    ["####### seven¦", "# ", "# ####### seven"],
  ])("%j with %j", (text, prefix, expected) => {
    expect(after(text, (state) => setLinePrefixSpec(state, prefix)).replace("¦", "")).toBe(expected);
  });

  it("changes only the first line of a selection", () => {
    expect(after("«one\ntwo»", (state) => setLinePrefixSpec(state, "> ")).replace(/[«»]/g, "")).toBe("> one\ntwo");
  });
});

describe("insertLink and insertSnippet", () => {
  it.each([
    ["see ¦", "see [text](https://¦)"],
    ["see «this»", "see [this](https://¦)"],
  ])("a link from %j", (text, expected) => {
    expect(after(text, insertLinkSpec)).toBe(expected);
  });

  it.each([
    ["hr", "ab¦c\nnext", "abc\n---\n\n¦\nnext"],
    ["codeblock", "a¦bc", "abc\n```\n¦\n```\n"],
  ] as const)("the %s snippet goes after the cursor's line", (name, text, expected) => {
    expect(after(text, (state) => insertSnippetSpec(state, name))).toBe(expected);
  });
});

describe("the word counts", () => {
  it.each([
    [450, 2612, false, "450 words · 2612 chars · 2 min"],
    [50, 300, false, "50 words · 300 chars · 1 min"],
    [0, 12, false, ""],
    [3, 17, true, "3 words · 17 chars selected"],
  ])("%i words, %i chars, selected %s", (words, chars, selected, expected) => {
    expect(statsText(words, chars, selected)).toBe(expected);
  });

  it("counts runs of non-whitespace", () => {
    expect(countWords("  one\ttwo\n\nthree  😀 ")).toBe(4);
    expect(countWords(" \n\t")).toBe(0);
  });
});

describe("wordCountAfter", () => {
  const start = EditorState.create({ doc: "one two\nthree four five\n\nsix" });
  it.each([
    ["typing inside a word", { from: 2, insert: "x" }],
    ["splitting a word", { from: 1, insert: " " }],
    ["joining two lines", { from: 7, to: 8 }],
    ["inserting lines of words", { from: 8, insert: "a b\nc d e\n" }],
    ["deleting across lines", { from: 4, to: 21 }],
    ["replacing everything", { from: 0, to: 27, insert: "just two" }],
  ])("%s gives the full count", (_, change) => {
    const transaction = start.update({ changes: change });
    const counted = wordCountAfter(wordsOfLines(start.doc, 1, start.doc.lines), start.doc, transaction.newDoc, transaction.changes);
    expect(counted).toBe(countWords(transaction.newDoc.toString()));
  });

  it("counts two changes on one line once", () => {
    const transaction = start.update({ changes: [{ from: 0, insert: "a " }, { from: 4, insert: " b" }] });
    expect(wordCountAfter(6, start.doc, transaction.newDoc, transaction.changes)).toBe(countWords(transaction.newDoc.toString()));
  });
});

describe("floatbarPlacement", () => {
  const bar = { width: 200, height: 30 };
  it("centres the bar over the selection, above its higher end", () => {
    expect(floatbarPlacement({ left: 300, right: 310, top: 200 }, { left: 480, right: 500, top: 180 }, bar, 1000)).toEqual({ left: 300, top: 142 });
  });
  it("keeps the bar inside the window", () => {
    expect(floatbarPlacement({ left: 2, right: 4, top: 10 }, { left: 6, right: 8, top: 10 }, bar, 1000)).toEqual({ left: 8, top: 8 });
    expect(floatbarPlacement({ left: 990, right: 995, top: 100 }, { left: 996, right: 998, top: 100 }, bar, 1000)).toEqual({ left: 792, top: 62 });
  });
});
