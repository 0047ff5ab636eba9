import { describe, expect, it } from "vitest";
import { chromaticSwaraNames } from "../../../src/studio/analysis";
import {
  drawMystery, practiceScales, questionClip, sadhakamLevels, walkClip, walkSemitones,
} from "../../../src/studio/sadhakam/model";

const sa = 240;
const level = (name: string) => sadhakamLevels.find((entry) => entry.name.startsWith(name))!.semis;
const semitoneOf = (hz: number) => Math.round(12 * Math.log2(hz / sa));

describe("the levels", () => {
  it("offers S, M1 and P at the beginner level and every semitone at the last", () => {
    expect(level("Beginner").map((semitone) => chromaticSwaraNames[semitone])).toEqual(["S", "M1", "P"]);
    expect(level("All")).toHaveLength(12);
  });
});

describe("practiceScales", () => {
  const scales = practiceScales();

  it("lists Carnatic and Hindustani scales of four or more semitones, sorted by name", () => {
    const byName = (name: string) => scales.find((scale) => scale.name === name);
    expect(byName("Mohanam")?.semis).toEqual([0, 2, 4, 7, 9]);
    expect(byName("Mayamalavagowla")?.semis).toEqual([0, 1, 4, 5, 7, 8, 11]);
    expect(byName("Yaman (H)")?.semis).toEqual([0, 2, 4, 6, 7, 9, 11]);
    expect(scales.every((scale) => new Set(scale.semis).size === scale.semis.length && scale.semis.length >= 4)).toBe(true);
    expect(scales.every((scale) => scale.semis.every((semitone, i) => i === 0 || semitone > scale.semis[i - 1]!))).toBe(true);
    const names = scales.map((scale) => scale.name);
    expect(names).toEqual([...names].sort((a, b) => a.localeCompare(b)));
    expect(names.filter((name) => name.endsWith(" (H)")).length).toBeGreaterThan(0);
  });
});

describe("clips", () => {
  it("plays Sa, a gap and the mystery; at speed 3 Sa is capped at 1.4 s, the gap is 1.8 s and the mystery 3 s", () => {
    const clip = questionClip(sa, 7, 3, false, 0.35);
    expect(clip.notes).toEqual([
      { freq: sa, at: 0.35, dur: 1.4 },
      { freq: expect.closeTo(sa * 2 ** (7 / 12), 6), at: expect.closeTo(0.35 + 1.4 + 1.8, 6), dur: 3 },
    ]);
    expect(clip.end).toBeCloseTo(0.35 + 1.4 + 1.8 + 3, 6);
  });

  it("lays the low Sa drone at 0.3 under the whole clip when asked", () => {
    const clip = questionClip(sa, 5, 1, true, 2.3);
    expect(clip.notes[2]).toEqual({ freq: sa / 2, at: 2.3, dur: expect.closeTo(clip.end - 2.3, 6), vol: 0.3 });
  });

  it("walks from D1 down the Mayamalavagowla set to Sa, the first and last notes held longer", () => {
    expect(walkSemitones(8, level("Mayamalavagowla")).map((s) => chromaticSwaraNames[s])).toEqual(["D1", "P", "M1", "G3", "R1", "S", "S"]);
    const clip = walkClip(sa, 8, level("Mayamalavagowla"), 1, false, 0);
    // A step of max(0.35, 0.28 · 1) = 0.35 s.
    expect(clip.notes.map((note) => [semitoneOf(note.freq), note.at, note.dur].map((x) => Math.round(x * 1000) / 1000))).toEqual([
      [8, 0, 0.56], [7, 0.35, 0.35], [5, 0.7, 0.35], [4, 1.05, 0.35], [1, 1.4, 0.35], [0, 1.75, 0.35], [0, 2.1, 0.56],
    ]);
    expect(clip.end).toBeCloseTo(2.66, 6);
    expect(walkSemitones(0, level("Beginner"))).toEqual([0, 0]);
  });
});

describe("drawMystery", () => {
  const sequence = (...values: number[]) => {
    let i = 0;
    return () => values[i++]!;
  };

  it("never repeats the present swara, and weighs each candidate 1 + 2 · its misses", () => {
    const set = level("Beginner");
    // Candidates S and P (M1 present): weights 1 and 5 after two misses of P; total 6.
    const misses = new Map([[7, 2]]);
    expect(drawMystery(set, 5, misses, sequence(0.1))).toBe(0);
    expect(drawMystery(set, 5, misses, sequence(1 / 6))).toBe(0);
    expect(drawMystery(set, 5, misses, sequence(0.2))).toBe(7);
    expect(drawMystery(set, 5, misses, sequence(0.999))).toBe(7);
    // Without misses: 1 and 1.
    expect(drawMystery(set, 0, new Map(), sequence(0.49))).toBe(5);
    expect(drawMystery(set, 0, new Map(), sequence(0.51))).toBe(7);
  });

  it("keeps a one-swara set's swara, and never draws Sa first (the starting mystery)", () => {
    expect(drawMystery([4], 4, new Map(), Math.random)).toBe(4);
    for (let i = 0; i < 50; i += 1) expect(drawMystery(level("All"), 0, new Map(), Math.random)).not.toBe(0);
  });
});
