import { describe, expect, it } from "vitest";
import { commonLineBreak, withLineBreaksOf } from "../../src/lib/line-breaks";
import { isNoChange, splitEdit } from "../../src/lib/utf8";

/** The text as an editor holds it: lines joined by "\n", whatever broke them in the file. */
const inEditor = (text: string) => text.split(/\r\n|\r|\n/).join("\n");

/** Replaces the first `find` of the editor's text by `put`. */
const replaced = (find: string, put: string) => (text: string) => {
  const at = text.indexOf(find);
  expect(at).toBeGreaterThanOrEqual(0);
  return text.slice(0, at) + put + text.slice(at + find.length);
};

const MIXED = "---\r\ntitle: Mixed\r\n---\r\n# Heading\r\nan LF-only line\nsome word here\r\nlast\r\n";

describe("withLineBreaksOf and the save's edit", () => {
  // Each row: a file's text, what the user did in the editor, the one edit the save sends (byte offsets into
  // the file), and the file's text after it.
  it.each([
    ["mixed breaks, no edit", MIXED, (text: string) => text, null, MIXED],
    ["lone CR breaks, no edit", "old\rmac\rtext\r", (text: string) => text, null, "old\rmac\rtext\r"],
    ["CR, LF and CRLF mixed, no edit", "a\rb\nc\r\nd\r\r\ne", (text: string) => text, null, "a\rb\nc\r\nd\r\r\ne"],
    [
      "Bold inside a CRLF line of a mixed note",
      MIXED,
      replaced("word", "**word**"),
      { start: MIXED.indexOf("word"), end: MIXED.indexOf("word") + 4, replacement: "**word**" },
      MIXED.replace("word", "**word**"),
    ],
    [
      "a letter typed at the end of the LF-only line",
      MIXED,
      replaced("line\n", "lines\n"),
      { start: MIXED.indexOf("line\n") + 4, end: MIXED.indexOf("line\n") + 4, replacement: "s" },
      MIXED.replace("line\n", "lines\n"),
    ],
    [
      "a new line in a CRLF-mostly note takes CRLF, the LF-only line keeps its LF",
      "a\r\nb\nc\r\n",
      replaced("b\n", "b\nnew\n"),
      { start: 5, end: 5, replacement: "new\r\n" },
      "a\r\nb\nnew\r\nc\r\n",
    ],
    [
      "lines pasted into a lone-CR note take CR",
      "one\rtwo\r",
      replaced("one\n", "one\nx\ny\n"),
      { start: 4, end: 4, replacement: "x\ry\r" },
      "one\rx\ry\rtwo\r",
    ],
    [
      "two lines joined lose exactly the CRLF between them",
      "a\r\nb\nc",
      replaced("a\nb", "ab"),
      { start: 1, end: 3, replacement: "" },
      "ab\nc",
    ],
    [
      "an edit next to characters of four bytes",
      "😀\r\n😀\n😀",
      replaced("😀\n😀\n", "😀\n😀!\n"),
      { start: 10, end: 10, replacement: "!" },
      "😀\r\n😀!\n😀",
    ],
    ["everything deleted", "x\r\ny\n", () => "", { start: 0, end: 5, replacement: "" }, ""],
    ["an empty note typed into", "", () => "a\nb", { start: 0, end: 0, replacement: "a\nb" }, "a\nb"],
  ])("%s", (_name, file, edit, expected, written) => {
    const text = withLineBreaksOf(file, edit(inEditor(file)));
    expect(text).toBe(written);
    const sent = splitEdit(file, text);
    if (expected === null) {
      expect(isNoChange(sent)).toBe(true);
    } else {
      expect(sent).toEqual(expected);
    }
  });

  it("gives the file's bytes back once an edit within a line is undone after a save", () => {
    for (const [file, find, put] of [
      [MIXED, "word", "**word**"],
      ["a\rb\nc\r\nd", "c", "C and more"],
      ["😀\r\n😀\n😀", "😀\n😀\n", "😀\n😀!\n"],
    ] as const) {
      const saved = withLineBreaksOf(file, replaced(find, put)(inEditor(file)));
      expect(withLineBreaksOf(saved, inEditor(file))).toBe(file);
    }
  });
});

describe("commonLineBreak", () => {
  it.each([
    ["", "\n"],
    ["no break", "\n"],
    ["a\r\nb\r\nc\n", "\r\n"],
    ["a\r\nb\nc", "\n"],
    ["a\rb\rc\r\n", "\r"],
    ["a\rb\nc\r\n", "\n"],
  ])("of %j is %j", (text, lineBreak) => {
    expect(commonLineBreak(text)).toBe(lineBreak);
  });
});
