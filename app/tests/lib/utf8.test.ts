import { describe, expect, it } from "vitest";
import { bytesToPositions, byteToPos, isNoChange, splitEdit, utf8Length } from "../../src/lib/utf8";
import type { EditDto } from "../../src/backend/records";

const encoder = new TextEncoder();

/** What the back end does with an edit: replace the bytes start..end of the loaded text. */
function applyToBytes(before: string, edit: EditDto): Buffer {
  const bytes = encoder.encode(before);
  const replacement = encoder.encode(edit.replacement);
  const result = Buffer.alloc(bytes.length - (edit.end - edit.start) + replacement.length);
  result.set(bytes.subarray(0, edit.start), 0);
  result.set(replacement, edit.start);
  result.set(bytes.subarray(edit.end), edit.start + replacement.length);
  return result;
}

describe("utf8Length", () => {
  it.each([
    ["", 0],
    ["abc", 3],
    ["é", 2],
    ["€", 3],
    ["😀", 4],
    ["e\u0301", 3],
    ["\r\n", 2],
    // A lone surrogate travels as the replacement character.
    ["\ud83d", 3],
  ])("%j is %i bytes", (text, bytes) => {
    expect(utf8Length(text)).toBe(bytes);
  });
});

describe("byteToPos", () => {
  it.each([
    // offset inside the emoji: the position after it
    ["a😀b", 0, 0],
    ["a😀b", 1, 1],
    ["a😀b", 2, 3],
    ["a😀b", 5, 3],
    ["a😀b", 6, 4],
    ["a😀b", 100, 4],
    ["é€", 1, 1],
    ["é€", 2, 1],
    ["é€", 3, 2],
    ["e\u0301x", 3, 2],
    ["a\r\nb", 3, 3],
    ["", 5, 0],
  ])("in %j byte %i is position %i", (text, offset, position) => {
    expect(byteToPos(text, offset)).toBe(position);
  });
});

describe("splitEdit", () => {
  it.each<[string, string, string, EditDto]>([
    ["insert at the start", "abc", "éabc", { start: 0, end: 0, replacement: "é" }],
    ["insert at the end", "abc", "abc€", { start: 3, end: 3, replacement: "€" }],
    ["replace in the middle", "abc", "a€c", { start: 1, end: 2, replacement: "€" }],
    ["replace behind an emoji", "😀abc", "😀a€c", { start: 5, end: 6, replacement: "€" }],
    ["delete everything", "xyz", "", { start: 0, end: 3, replacement: "" }],
    ["prefix first: a repeated letter grows at the end", "aa", "aaa", { start: 2, end: 2, replacement: "a" }],
    ["prefix first: a repeated letter shrinks at the end", "aaa", "aa", { start: 2, end: 3, replacement: "" }],
    // Two emoji that share their high surrogate are different characters.
    ["emoji sharing a high surrogate", "x😀y", "x😁y", { start: 1, end: 5, replacement: "😁" }],
    ["emoji sharing a low surrogate's tail", "x\ud83d\ude00", "x\ud83e\ude00", { start: 1, end: 5, replacement: "\ud83e\ude00" }],
    ["a combining mark added", "cafe", "cafe\u0301", { start: 4, end: 4, replacement: "\u0301" }],
    ["a combining mark removed before text", "e\u0301x", "ex", { start: 1, end: 3, replacement: "" }],
    ["a line typed into CRLF text", "a\r\nb\r\n", "a\r\nnew\r\nb\r\n", { start: 3, end: 3, replacement: "new\r\n" }],
    ["equal texts", "same 😀", "same 😀", { start: 9, end: 9, replacement: "" }],
  ])("%s", (_name, before, after, edit) => {
    expect(splitEdit(before, after)).toEqual(edit);
  });

  it("tells an edit that changes nothing", () => {
    expect(isNoChange(splitEdit("same", "same"))).toBe(true);
    expect(isNoChange(splitEdit("", ""))).toBe(true);
    expect(isNoChange(splitEdit("a", ""))).toBe(false);
  });

  it("always gives the back end an edit that yields exactly the new text", () => {
    // Random texts over an alphabet of one- to four-byte characters, CRLF and
    // a combining mark; each pair shares a random middle, like an edit does.
    const alphabet = ["a", "b", "é", "€", "😀", "😁", "\r\n", "\n", "\u0301", "中"];
    let seed = 20240611;
    const random = (below: number): number => {
      seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
      return seed % below;
    };
    const text = (length: number): string => Array.from({ length }, () => alphabet[random(alphabet.length)]).join("");
    for (let round = 0; round < 2000; round += 1) {
      const shared = text(random(6));
      const before = text(random(4)) + shared + text(random(4));
      const after = text(random(4)) + shared + text(random(4));
      const edit = splitEdit(before, after);
      expect(edit.start).toBeLessThanOrEqual(edit.end);
      expect(applyToBytes(before, edit).equals(encoder.encode(after))).toBe(true);
      // Offsets fall on character boundaries of the loaded text.
      const bytes = encoder.encode(before);
      for (const offset of [edit.start, edit.end]) {
        expect(offset === bytes.length || (bytes[offset]! & 0xc0) !== 0x80).toBe(true);
      }
    }
  });

  it("takes one pass over a megabyte note with a one-character edit", () => {
    const before = "Ünïcödé 😀 line\r\n".repeat(60_000);
    const at = before.length / 2;
    const after = `${before.slice(0, at)}x${before.slice(at)}`;
    const edit = splitEdit(before, after);
    expect(edit.replacement).toBe("x");
    expect(edit.start).toBe(edit.end);
    expect(applyToBytes(before, edit).equals(encoder.encode(after))).toBe(true);
  });
});

describe("bytesToPositions", () => {
  it("converts many offsets in any order as byteToPos does each", () => {
    const text = "é€a😀b\n中文";
    const offsets = [100, 0, 2, 5, 7, 11, 6, 1, 12, 15];
    expect(bytesToPositions(text, offsets)).toEqual(offsets.map((offset) => byteToPos(text, offset)));
  });
});
