import { describe, expect, it } from "vitest";
import { midiFileBytes, scoreFileBase, variableLength } from "../../../src/studio/exports";
import { parseNotationBlock } from "../../../src/studio/notation";

const midi = (text: string): number[] => [...midiFileBytes(parseNotationBlock(text))];
const hex = (bytes: readonly number[]): string => bytes.map((byte) => byte.toString(16).padStart(2, "0")).join(" ");
// The track events after the tempo event, as hex.
const notes = (text: string): string => hex(midi(text).slice(29, -4));

describe("scoreFileBase", () => {
  it.each([
    [{ kriti: "Sri Ganapathi" }, "Sri-Ganapathi"],
    [{ kriti: "Bhairavi / Adi" }, "Bhairavi-Adi"],
    [{ kriti: "", raga: "Mohanam" }, "Mohanam"],
    [{}, "score"],
    [{ kriti: "Tyāgarāja's ../kriti" }, "Ty-gar-ja-s-kriti"],
    [{ kriti: "a - b_c" }, "a---b_c"],
  ])("%j proposes %s", (meta, base) => {
    expect(scoreFileBase({ system: "carnatic", ...meta })).toBe(base);
  });
});

describe("variableLength", () => {
  it.each([
    [0, "00"], [127, "7f"], [128, "81 00"], [480, "83 60"], [960, "87 40"], [0x3fff, "ff 7f"], [0x200000, "81 80 80 00"],
    [0x0fffffff, "ff ff ff 7f"], [0x7fffffff, "ff ff ff 7f"],
  ])("%i is %s", (value, bytes) => {
    expect(hex(variableLength(value))).toBe(bytes);
  });
});

describe("midiFileBytes", () => {
  it("writes a format 0 file with one track at 480 ticks per quarter", () => {
    const bytes = midi("S R G M");
    expect(hex(bytes.slice(0, 14))).toBe("4d 54 68 64 00 00 00 06 00 00 00 01 01 e0");
    expect(hex(bytes.slice(14, 18))).toBe("4d 54 72 6b");
    const length = ((bytes[18] ?? 0) << 24) | ((bytes[19] ?? 0) << 16) | ((bytes[20] ?? 0) << 8) | (bytes[21] ?? 0);
    expect(length).toBe(bytes.length - 22);
    expect(hex(bytes.slice(-4))).toBe("00 ff 2f 00");
  });

  it.each([
    ["", "00 ff 51 03 0b 71 b0"],
    ["tempo: 500", "00 ff 51 03 02 49 f0"],
    ["tempo: 120", "00 ff 51 03 07 a1 20"],
  ])("writes the tempo of %j", (header, tempo) => {
    expect(hex(midi(`${header}\nS`).slice(22, 29))).toBe(tempo);
  });

  it("writes S R G M as keys 60, 62, 64, 65 of 480 ticks each, back to back", () => {
    expect(notes("S R G M")).toBe(
      "00 90 3c 50 83 60 80 3c 00 00 90 3e 50 83 60 80 3e 00 00 90 40 50 83 60 80 40 00 00 90 41 50 83 60 80 41 00",
    );
  });

  it("lengthens a note by its extenders", () => {
    expect(notes("S ,")).toBe("00 90 3c 50 87 40 80 3c 00");
    expect(notes("S ;")).toBe("00 90 3c 50 8b 20 80 3c 00");
  });

  it("delays the first note by a leading rest and drops rests at the end", () => {
    expect(notes(", S X ,")).toBe("83 60 90 3c 50 83 60 80 3c 00");
  });

  it("turns unknown swaras and keys outside 0..127 into rests", () => {
    expect(hex(midi("x y z"))).toBe("4d 54 68 64 00 00 00 06 00 00 00 01 01 e0 4d 54 72 6b 00 00 00 0b 00 ff 51 03 0b 71 b0 00 ff 2f 00");
    expect(notes("S++++++ R")).toBe("83 60 90 3e 50 83 60 80 3e 00");
  });

  it("rounds ticks to the nearest and gives the shortest note one tick", () => {
    // Speed 10 is 480 / 1024 ticks, rounded to 0 and raised to 1.
    expect(notes(`${"( ".repeat(10)}S`)).toBe("00 90 3c 50 01 80 3c 00");
  });
});
