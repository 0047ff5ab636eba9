import { describe, expect, it } from "vitest";
import { loopTarget, marksLine, regionOf, setMarkA, setMarkB, sungSwaraAt } from "../../../src/studio/learn/model";

describe("marks", () => {
  it("reads A 0:12.3 · B 1:15.0, and – for a missing mark", () => {
    expect(marksLine({ a: 12.34, b: 75 })).toBe("A 0:12.3 · B 1:15.0");
    expect(marksLine({})).toBe("A – · B –");
  });

  it("ignores B before A or at or before it, and drops a B that a later A passes", () => {
    expect(setMarkB({}, 5)).toEqual({});
    expect(setMarkB({ a: 5 }, 5)).toEqual({ a: 5 });
    expect(setMarkB({ a: 5 }, 7)).toEqual({ a: 5, b: 7 });
    expect(setMarkA({ a: 5, b: 7 }, 7)).toEqual({ a: 7 });
    expect(setMarkA({ a: 5, b: 7 }, 6)).toEqual({ a: 6, b: 7 });
  });

  it("loops back to A once the position reaches B, only while looping with both marks", () => {
    expect(loopTarget({ a: 1, b: 2 }, 2, true)).toBe(1);
    expect(loopTarget({ a: 1, b: 2 }, 1.9, true)).toBeUndefined();
    expect(loopTarget({ a: 1, b: 2 }, 2.5, false)).toBeUndefined();
    expect(loopTarget({ a: 1 }, 9, true)).toBeUndefined();
  });
});

describe("regionOf", () => {
  it.each([
    ["no marks: the whole recording", {}, 32_000, { from: 0, to: 32_000 }],
    ["A and B", { a: 0.5, b: 1 }, 32_000, { from: 8000, to: 16_000 }],
    ["marks closer than a sample keep one", { a: 1, b: 1.00001 }, 32_000, { from: 16_000, to: 16_001 }],
    ["A past the end keeps the last sample", { a: 5 }, 32_000, { from: 31_999, to: 32_000 }],
  ] as const)("%s", (_, marks, length, region) => {
    expect(regionOf(marks, length, 16_000)).toEqual(region);
  });
});

describe("sungSwaraAt", () => {
  const sa = 220;
  const hop = 0.016;
  // One frame each: Sa, G₃ (4 semitones), P an octave up, N₃ an octave down, R₁ two octaves down, unvoiced, a
  // pitch a little sharp of M₂ that rounds to it.
  const f0 = [220, 220 * 2 ** (4 / 12), 220 * 2 ** (19 / 12), 220 * 2 ** (-1 / 12), 220 * 2 ** (-23 / 12), 0, 220 * 2 ** (6.4 / 12)];
  it.each([
    ["Sa in the middle octave", 0.001, 0, "▶ S"],
    ["a frame read by the recording's own time", 0.017, 4, "▶ G₃"],
    ["one + per octave above", 2 * hop, 7, "▶ P+"],
    ["just below Sa is N₃ of the octave below", 3 * hop, 11, "▶ N₃-"],
    ["one - per octave below", 4 * hop, 1, "▶ R₁--"],
    ["an unvoiced frame", 5 * hop, undefined, "▶ —"],
    ["the nearest semitone", 6 * hop + 0.001, 6, "▶ M₂"],
    ["before the track", -0.5, undefined, "▶ —"],
    ["past the track", 10, undefined, "▶ —"],
  ] as const)("%s", (_, position, pitchClass, line) => {
    expect(sungSwaraAt(f0, hop, sa, position)).toEqual({ pitchClass, line });
  });

  it("shows no swara without a Sa", () => {
    expect(sungSwaraAt(f0, hop, 0, 0)).toEqual({ pitchClass: undefined, line: "▶ —" });
  });
});
