import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { parseInlineList, parseMeta, upsertFrontMatter, type NoteMeta } from "../../src/lib";

const meta = (tags: string[], status: string | null = null, pinned = false): NoteMeta => ({ tags, status, pinned });

describe("parseMeta", () => {
  // The back end's reader and this one must agree on every note: these rows are the back end's own cases.
  const backEndCases: [name: string, text: string, expected: NoteMeta][] = [
    ["inline list, status and pin", "---\ntags: [a, 'b c',  d ]\nstatus: draft\npinned: yes\n---\n# T\n", meta(["a", "b c", "d"], "draft", true)],
    ["double quotes unquoted", '---\ntags: ["x y", z]\n---\n', meta(["x y", "z"])],
    ["block list", "---\ntags:\n  - a\n  - 'b'\n-\ntitle: x\n---\n", meta(["a", "b"])],
    ["a block list appends", "---\ntags: [x]\nkeywords:\n- y\n---\n", meta(["x", "y"])],
    ["an inline list replaces", "---\ntags:\n- y\nkeywords: [x]\n---\n", meta(["x"])],
    ["keys in any case", "---\n TAGS : [a]\nStatus: Done\nFAVOURITE: on\n---\n", meta(["a"], "Done", true)],
    ["the last pin line decides", "---\nPinned: TRUE\nfavorite: no\n---\n", meta([])],
    ["a quoted pin value", "---\npin: 'On'\n---\n", meta([], null, true)],
    ["a quoted pin value is not trimmed", "---\npin: ' yes'\n---\n", meta([])],
    ["pin 1", "---\npin: 1\n---\n", meta([], null, true)],
    ["an empty status is absent", "---\nstatus: ''\n---\n", meta([])],
    ["an empty status keeps the earlier one", "---\nstatus: a\nstatus:\n---\n", meta([], "a")],
    ["a quoted status", "---\nstatus: 'in review'\n---\n", meta([], "in review")],
    ["an unclosed bracket", "---\ntags: [a\n---\n", meta(["[a"])],
    ["comments and lines without a colon", "---\n# tags: [no]\njust text\ntags: [yes]\n---\n", meta(["yes"])],
    ["closed by dots", "---\ntags: [a]\n...\nbody", meta(["a"])],
    ["never closed", "---\ntags: [a]\n\nbody text\n", meta(["a"])],
    ["an indented opening line", " ---\ntags: [a]\n---\n", meta(["a"])],
    ["a longer opening line", "----\ntags: [a]\n---\n", meta(["a"])],
    ["a blank line first", "\n---\ntags: [a]\n---\n", meta([])],
    ["no front matter", "tags: [a]", meta([])],
    ["dashes without a line feed", "---", meta([])],
    ["CRLF lines", "---\r\ntags:\r\n  - a\r\nstatus: b\r\n---\r\n", meta(["a"], "b")],
    ["a comma splits even in quotes", "---\ntags: ['a, b']\n---\n", meta(["'a", "b'"])],
  ];
  it.each(backEndCases)("%s", (_name, text, expected) => {
    expect(parseMeta(text)).toEqual(expected);
  });

  // JavaScript's own trim() differs from the back end's White_Space rule both ways.
  it.each<[name: string, text: string, expected: NoteMeta]>([
    ["NEL and no-break spaces are white space", "---\n\u00a0Tags\u00a0: [a\u0085]\nstatus: done\u0085\n---\n", meta(["a"], "done")],
    ["a zero-width no-break space inside is text", "---\ntags: [\ufeffa]\nstatus: \ufeffdone\n---\n", meta(["\ufeffa"], "\ufeffdone")],
    ["an opening line indented by a zero-width no-break space is none", " \ufeff---\ntags: [a]\n---\n", meta([])],
  ])("%s", (_name, text, expected) => {
    expect(parseMeta(text)).toEqual(expected);
  });

  it("skips a byte-order mark at the start of the note, and only there", () => {
    expect(parseMeta("\ufeff---\ntags: [a, b]\nstatus: draft\npinned: true\n---\n# T\n")).toEqual(meta(["a", "b"], "draft", true));
    expect(parseMeta("\ufeff\ufeff---\ntags: [a]\n---\n")).toEqual(meta([]));
    expect(parseMeta("\ufeff# T\n")).toEqual(meta([]));
  });

  it("reads the whole front matter, however far its keys stand from the start", () => {
    const text = `---\nabstract: ${"long words ".repeat(400)}\ntags: [late, later]\nstatus: draft\npinned: on\n---\n# T\n`;
    expect(text.length).toBeGreaterThan(4096);
    expect(parseMeta(text)).toEqual(meta(["late", "later"], "draft", true));
  });
});

describe("parseInlineList", () => {
  it.each<[value: string, items: string[]]>([
    [" [a, , 'b' ,\"\"] ", ["a", "b"]],
    ["a, b", ["a", "b"]],
    ["[a", ["[a"]],
    ["[]", []],
    ["[", ["["]],
  ])("%j gives %j", (value, items) => {
    expect(parseInlineList(value)).toEqual(items);
  });
});

/** The table of cases the back end's own tests run too: the two must agree byte for byte. */
const shared = JSON.parse(readFileSync(join(import.meta.dirname, "../../../core/tests/fixtures/front_matter.json"), "utf8")) as {
  read: (NoteMeta & { name: string; text: string })[];
  upsert: (NoteMeta & { name: string; text: string; expected?: string; error?: string })[];
};

describe("the back end's table of front matters", () => {
  it.each(shared.read)("reads $name", (row) => {
    expect(parseMeta(row.text)).toEqual(meta(row.tags, row.status, row.pinned));
  });

  it.each(shared.upsert)("rewrites $name", (row) => {
    const upserted = upsertFrontMatter(row.text, meta(row.tags, row.status, row.pinned));
    expect(upserted).toEqual(row.error === undefined ? { text: row.expected } : { error: row.error });
  });
});
