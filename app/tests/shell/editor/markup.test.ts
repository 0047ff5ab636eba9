import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { ensureSyntaxTree } from "@codemirror/language";
import { EditorSelection, EditorState } from "@codemirror/state";
import { highlightTree, tags } from "@lezer/highlight";
import { describe, expect, it } from "vitest";
import { FRONT_MATTER, withFrontMatter } from "../../../src/shell/editor/front-matter";
import { frontMatterBounds } from "../../../src/shell/editor/front-matter-rule";
import { hiddenMarkupRanges } from "../../../src/shell/editor/markup";
import { editorHighlightStyle } from "../../../src/shell/editor/setup";

/** A note in an editor's state, parsed to its end, the cursor at `cursor` (default: the end). */
function noteState(text: string, cursor?: number): EditorState {
  const created = EditorState.create({ doc: text, extensions: [withFrontMatter(markdown({ base: markdownLanguage }))] });
  const state = created.update({ selection: EditorSelection.cursor(cursor ?? created.doc.length) }).state;
  ensureSyntaxTree(state, state.doc.length, 5000);
  return state;
}

/** The 1-based lines that carry a heading's style anywhere on them. */
function headingLines(state: EditorState): number[] {
  const headingClasses = new Set([tags.heading1, tags.heading2, tags.heading3].map((tag) => editorHighlightStyle.style([tag])));
  const lines = new Set<number>();
  highlightTree(ensureSyntaxTree(state, state.doc.length, 5000)!, editorHighlightStyle, (from, _to, classes) => {
    if (classes.split(" ").some((cls) => headingClasses.has(cls))) {
      lines.add(state.doc.lineAt(from).number);
    }
  });
  return [...lines].sort((a, b) => a - b);
}

/** The 1-based lines of the front matter block, or [] when the note has none. */
function frontMatterLines(state: EditorState): number[] {
  const first = ensureSyntaxTree(state, state.doc.length, 5000)!.topNode.firstChild;
  if (first === null || first.name !== FRONT_MATTER) {
    return [];
  }
  const [start, end] = [state.doc.lineAt(first.from).number, state.doc.lineAt(first.to).number];
  return Array.from({ length: end - start + 1 }, (_, i) => start + i);
}

describe("front matter in the editors", () => {
  it.each([
    ["written by the metadata popover", "---\ntags: [a, b]\nstatus: draft\npinned: true\n---\n# Title\n\nText\n", [1, 2, 3, 4, 5], [6]],
    ["keys without values", "---\ntags:\n  - a\nstatus:\n---\nbody\n", [1, 2, 3, 4, 5], []],
    ["an empty block", "---\n---\nbody\n", [1, 2], []],
    ["CRLF lines", "---\r\ntags: [a]\r\n---\r\n# T\r\n", [1, 2, 3], [4]],
    ["closed by ...", "---\ntags: [a]\n...\nbody\n", [1, 2, 3], []],
    ["trailing blanks on its fences", "---  \ntags: [a]\n--- \t\n# T\n", [1, 2, 3], [4]],
    ["a whole note of front matter", "---\ntitle: x\n---", [1, 2, 3], []],
    // Not front matter by the back end's rule: the note reads as Markdown, as before.
    ["never closed", "---\ntags: [a]\n\nbody text\n", [], []],
    ["a later --- under a paragraph", "# T\n\npara\n---\nmore\n", [], [1, 3, 4]],
    ["an indented opening line", " ---\ntags: [a]\n---\nbody\n", [], [2, 3]],
    ["a blank line first", "\n---\ntags: [a]\n---\nbody\n", [], [3, 4]],
    ["--- alone", "---", [], []],
    // A byte-order mark before the first line is no part of it.
    ["after a byte-order mark", "\ufeff---\ntags: [a]\n---\n# T\n", [1, 2, 3], [4]],
    ["a heading after a byte-order mark", "\ufeff# Title B\n\ntext\n", [], [1]],
  ])("%s", (_name, text, frontMatter, headings) => {
    const state = noteState(text);
    expect(frontMatterLines(state)).toEqual(frontMatter);
    expect(headingLines(state)).toEqual(headings);
  });

  it("leaves the markup of the front matter alone, and hides it below", () => {
    const text = "---\ntitle: *x* [l](u)\n---\n*y*\n\nend";
    expect(hiddenMarkupRanges(noteState(text), [{ from: 0, to: text.length }])).toEqual([
      { from: 26, to: 27 },
      { from: 28, to: 29 },
    ]);
  });

  it("finds the rule's bounds in text read piece by piece, past the reader's chunk", () => {
    const long = `---\n${"key: value\n".repeat(1000)}---\nbody`;
    const bounds = frontMatterBounds((from, to) => long.slice(from, to), long.length);
    expect(bounds).toEqual({ openEnd: 3, closeStart: long.length - 8, closeEnd: long.length - 5 });
  });
});

describe("hidden markup of links", () => {
  const hiddenTexts = (text: string, cursor?: number) => {
    const state = noteState(text, cursor);
    return hiddenMarkupRanges(state, [{ from: 0, to: text.length }]).map(({ from, to }) => text.slice(from, to));
  };

  it.each([
    ["a wiki link", "see [[Music/Lesson Plan]] here\n\nend", []],
    ["a wiki link with a label", "[[Music/Lesson Plan|the plan]]\n\nend", []],
    ["a wiki link in emphasis", "*[[a]]*\n\nend", ["*", "*"]],
    ["a wiki link beside a link", "[[a]] and [b](u)\n\nend", ["[", "](u)"]],
    ["a link in brackets", "[[text](url)]\n\nend", ["[", "](url)"]],
    ["an ordinary link", "[x](y)\n\nend", ["[", "](y)"]],
    ["an empty link", "[](x)\n\nend", []],
    ["an image named in brackets", "![[img.png]]\n\nend", []],
  ])("%s", (_name, text, hidden) => {
    expect(hiddenTexts(text)).toEqual(hidden);
  });

  it("shows everything on the cursor's line", () => {
    expect(hiddenTexts("*[[a]]* [b](u)\n\nend", 2)).toEqual([]);
  });
});
