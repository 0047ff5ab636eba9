import { describe, expect, it } from "vitest";
import {
  blockSections, mergeRepeats, pitchClassDistance, pitchSequence, referenceSemitones, scorePitchSequence,
  swaraWithOctaveDots,
} from "../../../src/studio/analysis";
import { parseNotationBlock } from "../../../src/studio/notation";
import { f0AtSemitones, semitoneHz } from "./signals";

describe("pitchSequence", () => {
  const sa = 250;
  it("keeps runs of at least 6 frames (0.09 s at a 16 ms hop), repeats merged", () => {
    const f0 = [
      ...f0AtSemitones(sa, [0], 6),
      ...f0AtSemitones(sa, [2], 5), // too short
      ...f0AtSemitones(sa, [0], 8),
      0,
      ...f0AtSemitones(sa, [0], 7), // the same note after a gap merges
      ...f0AtSemitones(sa, [12, -5], 6),
      3000, // not a sung pitch
    ];
    expect(pitchSequence(f0, sa)).toEqual([0, 12, -5]);
  });

  it("splits a run at an unvoiced frame and rounds to the nearest semitone", () => {
    const f0 = [...Array<number>(4).fill(semitoneHz(sa, 4.4)), 0, ...Array<number>(4).fill(semitoneHz(sa, 4.4))];
    expect(pitchSequence(f0, sa)).toEqual([]);
    expect(pitchSequence(Array<number>(6).fill(semitoneHz(sa, 4.4)), sa)).toEqual([4]);
    expect(pitchSequence(Array<number>(3).fill(semitoneHz(sa, 7)), sa, 0.03)).toEqual([7]);
  });
});

describe("scorePitchSequence", () => {
  it("aligns S R G R S against a sung S R G S: R missed, S ok", () => {
    expect(scorePitchSequence([0, 2, 4, 2, 0], [0, 2, 4, 0])).toEqual({
      accuracy: 0.8,
      matched: 4,
      near: 0,
      wrong: 0,
      missed: 1,
      extra: 0,
      perRef: [
        { semi: 0, status: "ok", sang: 0 },
        { semi: 2, status: "ok", sang: 2 },
        { semi: 4, status: "ok", sang: 4 },
        { semi: 2, status: "missed" },
        { semi: 0, status: "ok", sang: 0 },
      ],
    });
  });

  it.each([
    ["an octave away is ok", [0, 4, 7], [12, 4, -5], [3, 0, 0], 1],
    ["a semitone away is near and counts half", [0, 4, 7], [0, 5, 7], [2, 1, 0], 5 / 6],
    ["two or more away is wrong", [0, 4, 7], [0, 6, 7], [2, 0, 1], 2 / 3],
  ])("%s", (_name, reference, sung, [ok, near, wrong], accuracy) => {
    const score = scorePitchSequence(reference as number[], sung as number[]);
    expect([score.matched, score.near, score.wrong]).toEqual([ok, near, wrong]);
    expect(score.accuracy).toBeCloseTo(accuracy as number, 12);
  });

  it("merges repeated reference notes and counts sung notes left over", () => {
    const score = scorePitchSequence([0, 0, 2], [0, 2, 5, 7]);
    expect(score.perRef).toHaveLength(2);
    expect([score.matched, score.extra]).toEqual([2, 2]);
  });

  it("marks everything missed for nothing sung, and scores an empty reference 0", () => {
    expect(scorePitchSequence([0, 2, 4], [])).toMatchObject({ accuracy: 0, missed: 3, matched: 0 });
    expect(scorePitchSequence([], [0, 2])).toMatchObject({ accuracy: 0, extra: 2, perRef: [] });
  });

  it("measures pitch classes the short way round", () => {
    expect([pitchClassDistance(0, 11), pitchClassDistance(11, 0), pitchClassDistance(0, 6), pitchClassDistance(-1, 13)])
      .toEqual([1, 1, 6, 2]);
    expect(mergeRepeats([1, 1, 2, 2, 1])).toEqual([1, 2, 1]);
  });
});

describe("swaraWithOctaveDots", () => {
  it.each([
    [0, "S"], [7, "P"], [12, "S\u0307"], [25, "R1\u0307\u0307"], [-1, "N3\u0323"], [-24, "S\u0323\u0323"],
  ])("%i is %j", (semitone, text) => {
    expect(swaraWithOctaveDots(semitone)).toBe(text);
  });
});

describe("the practice reference of a block", () => {
  const block = parseNotationBlock(["raga: Kalyani", "S R , G", "section: Pallavi", "M P+ X", "section: Charanam", "D- N"].join("\n"));

  it("lists every sounding note, rests and holds left out", () => {
    expect(referenceSemitones(block)).toEqual([0, 2, 4, 6, 19, 9 - 12, 11]);
  });

  it("cuts the block at its sections, what comes first under Notation", () => {
    const sections = blockSections(block);
    expect(sections.map((section) => [section.label, section.items.length])).toEqual([
      ["Notation", 1],
      ["Pallavi", 1],
      ["Charanam", 1],
    ]);
    expect(blockSections(parseNotationBlock("section: A\nS R")).map((section) => section.label)).toEqual(["A"]);
  });
});
