import { describe, expect, it } from "vitest";
import {
  clearFrames, harmonicSalience, magnitudeAtHz, otsuThreshold, salienceBinCount, salienceBinHz, saliencePeaks,
  stftMagnitudes, trackPitch,
} from "../../../src/studio/analysis";
import {
  concat, drone, harmonicTone, melody, mix, rate, seededNoise, semitoneHz, semitoneMelody, silence, whiteNoise,
} from "./signals";

const cents = (a: number, b: number): number => 1200 * Math.log2(a / b);

describe("the salience grid", () => {
  it("has 364 points of 10 cents from 110 Hz", () => {
    expect(salienceBinCount).toBe(364);
    expect(salienceBinHz(0)).toBe(110);
    expect(salienceBinHz(120)).toBeCloseTo(220, 9);
    expect(salienceBinHz(363)).toBeCloseTo(895.4, 1);
  });

  it("sums eight harmonics weighted 0.85^(h-1), as magnitudeAtHz reads them", () => {
    const noise = seededNoise(5);
    const frame = Float32Array.from({ length: 1024 }, () => Math.abs(noise()));
    const salience = harmonicSalience(frame, rate);
    for (const i of [0, 1, 57, 200, 363]) {
      let sum = 0;
      for (let h = 1; h <= 8; h += 1) {
        sum += 0.85 ** (h - 1) * magnitudeAtHz(frame, h * salienceBinHz(i), rate);
      }
      expect(salience[i]).toBeCloseTo(sum, 9);
    }
  });
});

describe("saliencePeaks", () => {
  it.each([
    ["strongest first, grid order among equals", [0, 3, 1, 5, 1, 3, 0, 5, 2], 6, [[3, 5], [7, 5], [1, 3], [5, 3]]],
    ["at most n", [0, 3, 1, 5, 1, 3, 0, 5, 2], 2, [[3, 5], [7, 5]]],
    ["a plateau's first point, not the ends of the curve", [9, 1, 4, 4, 1, 9], 6, [[2, 4]]],
    ["none on a flat curve", [2, 2, 2, 2], 6, []],
    ["none on zeros", [0, 0, 0], 6, []],
  ])("%s", (_name, values, n, expected) => {
    expect(saliencePeaks(values as number[], n as number).map((peak) => [peak.c, peak.score])).toEqual(expected);
  });
});

describe("otsuThreshold", () => {
  it.each([
    ["no values", [], 0],
    ["only zeros", [0, 0, 0], 0],
    ["values in one bin", [8, 8, 8], (0.5 / 64) * 8],
    ["two clusters, cut after the lower", [1, 1, 1, 9, 9, 9], ((7 + 0.5) / 64) * 9],
  ])("%s", (_name, values, expected) => {
    expect(otsuThreshold(values as number[])).toBeCloseTo(expected as number, 12);
  });
});

describe("clearFrames", () => {
  // Clarity of 4 makes a frame clear, and with it every frame of at least 3
  // joined to it; a run that never reaches 4 is noise.
  it.each([
    ["a clear run with its glides", [0, 3, 5, 3.5, 0], [0, 1, 1, 1, 0]],
    ["a run that never reaches 4", [3, 3.9, 3.5, 2, 6], [0, 0, 0, 0, 1]],
    ["runs split by a frame under 3", [4, 2.9, 3.5], [1, 0, 0]],
    ["the first and last frames", [3, 4, 1, 4, 3], [1, 1, 0, 1, 1]],
    ["nothing", [], []],
  ])("%s", (_name, clarity, clear) => {
    expect(clearFrames(clarity).map(Number)).toEqual(clear);
  });
});

describe("trackPitch", () => {
  it("needs four frames: 2815 samples give none, 2816 give four", () => {
    expect(trackPitch(new Float32Array(2815), rate)).toEqual({ f0: [], hopSec: 0.016 });
    expect(trackPitch(new Float32Array(2816), rate).f0).toHaveLength(4);
  });

  it("voices nothing in silence", () => {
    const { f0 } = trackPitch(new Float32Array(16_000), rate);
    expect(f0).toHaveLength(55);
    expect(f0.every((value) => value === 0)).toBe(true);
  });

  it("is voiced where a tone sounds and silent elsewhere, on grid points", () => {
    const { f0, hopSec } = trackPitch(concat(silence(0.5), harmonicTone(220, 1), silence(0.5)), rate);
    const grid = new Set(Array.from({ length: salienceBinCount }, (_, i) => salienceBinHz(i)));
    // Frame t holds samples t·256 .. t·256 + 2047: frames 32..85 lie inside the
    // tone (0.5 s to 1.5 s), frames up to 23 and from 94 inside the silences.
    expect(hopSec).toBe(0.016);
    for (let t = 32; t <= 85; t += 1) {
      expect(grid.has(f0[t]!)).toBe(true);
      expect(Math.abs(cents(f0[t]!, 220))).toBeLessThanOrEqual(10);
    }
    for (const t of [0, 23, 94, f0.length - 1]) {
      expect(f0[t]).toBe(0);
    }
  });

  // A tone's level in dBFS is that of its root mean square (about its
  // amplitude here); below −60 dBFS a frame is silence, however quiet the rest.
  it.each([
    ["at −54 dBFS is voiced", 0.002, true],
    ["at −66 dBFS is silence", 0.0005, false],
  ])("a tone %s", (_name, amplitude, voiced) => {
    const { f0 } = trackPitch(concat(silence(0.5), harmonicTone(220, 1, { amplitude }), silence(0.5)), rate);
    const inside = f0.slice(32, 86);
    expect(inside.every((value) => (voiced ? Math.abs(cents(value, 220)) <= 10 : value === 0))).toBe(true);
    expect(f0.every((value, t) => value === 0 || (t >= 24 && t < 94))).toBe(true);
  });

  it("voices no frame of noise, white or over a drone", () => {
    for (const samples of [whiteNoise(10, 0.5), mix(whiteNoise(10, 0.05), drone(220, 10))]) {
      expect(trackPitch(samples, rate).f0.filter((value) => value > 0)).toEqual([]);
    }
  });

  it("follows a melody at exact semitones within 50 cents, over a drone", () => {
    const sa = 196;
    const semitones = [0, 4, 7, 12, 11, 9, 7, 5, 4, 2, 0];
    const voice = melody(semitoneMelody(sa, semitones, 0.5));
    const { f0, hopSec } = trackPitch(mix(voice, drone(sa, voice.length / rate, 0.05)), rate);
    semitones.forEach((semitone, note) => {
      // The frame centred on the middle of the note (a frame's centre lies 0.064 s after its start).
      const t = Math.round((note * 0.5 + 0.25 - 0.064) / hopSec);
      expect(Math.abs(cents(f0[t]!, semitoneHz(sa, semitone)))).toBeLessThan(50);
    });
  });
});
