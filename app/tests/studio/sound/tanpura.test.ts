// The tanpura and the synthesised drone: its strings sound exactly at their
// frequency (the plain two-point loop left Sa about 8 cents flat), its plucks
// fall where the clip's rotation says, and a clip looped the way the shruti
// box loops it joins its copies without a click or a gap.

import { describe, expect, it } from "vitest";
import {
  crossfadeSamples, droneClickTimes, droneClipLength, droneClipSamples, droneLoopInterval, dronePitch, dronePluckTimes,
  dronePreset, droneStrings, fadeClipEnds, pluckString, recordingRate, shrutiPitches, shrutiReferences,
} from "../../../src/studio/sound/model";
import { cents, largestStep, longestSilence, peakOf, spectralPeak } from "./measure";

const rate = 44_100;

describe("drone presets", () => {
  it("strings Pa below Sa, Sa twice and low Sa; Sa only leaves the first out", () => {
    expect(droneStrings(261.63, 7).map((hz) => Number(hz.toFixed(3)))).toEqual([196.001, 261.63, 261.63, 130.815]);
    expect(droneStrings(261.63, null)).toEqual([261.63, 261.63, 130.815]);
    expect(dronePreset("Ni").semi).toBe(11);
    expect(dronePreset("Dha")).toBe(dronePreset("Pa"));
  });

  it("plucks the Pa preset at 0.05, 0.97, 1.89 and 2.81 s, every 3.68 s over, and Sa only every 2.76 s", () => {
    const pa = dronePluckTimes(4, 8);
    expect(pa.slice(0, 5).map((pluck) => [Number(pluck.at.toFixed(6)), pluck.string])).toEqual([[0.05, 0], [0.97, 1], [1.89, 2], [2.81, 3], [3.73, 0]]);
    expect(dronePluckTimes(3, 8)[3]!.at).toBeCloseTo(2.81, 9);
    expect(Math.max(...pa.map((pluck) => pluck.at - 3 * 0.92))).toBeLessThan(8 - 0.4);
  });

  it("fades 2.5 s at each end, a third of a shorter clip", () => {
    expect(crossfadeSamples(6 * rate, rate)).toBe(2 * rate);
    expect(crossfadeSamples(180 * rate, rate)).toBe(2.5 * rate);
    // At 2 samples a second, 2.5 s is 5 samples, more than a third of 9.
    const ones = new Float32Array(9).fill(1);
    fadeClipEnds(ones, 2);
    [0, 1 / 3, 2 / 3, 1, 1, 1, 2 / 3, 1 / 3, 0].forEach((gain, index) => expect(ones[index]).toBeCloseTo(gain, 6));
  });

  it.each([[261.63, 0.794], [440, 1.335], [220, 1.335], [329.63, 1], [100, 1.2136]])(
    "moves the stored recording to Sa %f at the rate %f, never more than half an octave",
    (wanted, expected) => {
      expect(recordingRate(wanted, 329.63, 0)).toBeCloseTo(expected, 3);
    },
  );
});

describe("the tanpura pluck", () => {
  it("peaks at 0.7 and sounds the same for the same seed", () => {
    const pluck = pluckString(rate, 196, 1);
    expect(Math.max(...pluck.map(Math.abs))).toBeCloseTo(0.7, 5);
    expect(pluckString(rate, 196, 1)).toEqual(pluck);
    expect(pluckString(rate, 196, 1, 2)).not.toEqual(pluck);
  });

  // Sa choices across the list, under each reference the shruti box offers.
  const choices = [shrutiPitches[12]!, shrutiPitches[26]!, shrutiPitches[31]!, shrutiPitches[36]!];
  it.each(shrutiReferences.flatMap((reference) => choices.map((choice) => [choice.name, reference, dronePitch(choice.hz, reference)] as const)))(
    "rings Sa %s at reference %i (%f Hz) within 5 cents",
    (_name, _reference, sa) => {
      for (const sampleRate of [44_100, 22_050]) {
        const pluck = pluckString(sampleRate, sa, 3.2);
        const heard = spectralPeak(pluck, sampleRate, sa, Math.round(0.1 * sampleRate), 3 * sampleRate);
        expect(Math.abs(cents(heard, sa))).toBeLessThan(5);
      }
    },
    30_000,
  );

  it("puts the drone clip's Sa and low Sa where the shruti box asks, with the reference and the fine tuning", () => {
    const sa = dronePitch(shrutiPitches[24]!.hz, 432);
    expect(sa).toBeCloseTo(256.87, 2);
    const wanted = sa * 2 ** (10 / 1200);
    for (const preset of ["Sa", "Pa"]) {
      const clip = droneClipSamples({ sa, preset, cents: 10, seconds: 12, volume: 1 });
      for (const string of [wanted, wanted / 2]) {
        expect(Math.abs(cents(spectralPeak(clip, rate, string, rate, 10 * rate, 30), string))).toBeLessThan(5);
      }
    }
  }, 30_000);
});

/**
 * Mixes a clip looped the way the shruti box loops it, each copy starting
 * `interval` seconds after the one before, and answers the mix between two
 * times (seconds), long enough to hold every seam there.
 */
function loopMix(clip: Float32Array, interval: number, from: number, to: number): Float32Array {
  const step = Math.round(interval * rate);
  const start = Math.round(from * rate);
  const mix = new Float32Array(Math.round((to - from) * rate));
  for (let copy = 0; copy * step < start + mix.length; copy += 1) {
    const offset = copy * step - start;
    for (let index = Math.max(0, -offset); index < clip.length && index + offset < mix.length; index += 1) {
      mix[index + offset]! += clip[index]!;
    }
  }
  return mix;
}

describe("the drone loop", () => {
  it("lays copies 2.5 s over one another, each copy's fade-out under the next one's fade-in", () => {
    expect(droneLoopInterval(180)).toBe(177.5);
    expect(droneLoopInterval(2)).toBe(1);
  });

  it("plays 10 minutes without a click or a gap at any seam", () => {
    const seconds = droneClipLength(undefined, undefined);
    const clip = droneClipSamples({ sa: 261.63, preset: "Pa", cents: 0, seconds, volume: 0.8 });
    const interval = droneLoopInterval(seconds);
    // The clip's own largest step, away from its fades.
    const ownStep = largestStep(clip, 3 * rate, clip.length - 3 * rate);
    for (let seam = interval; seam < 600; seam += interval) {
      const around = loopMix(clip, interval, seam - 1, seam + 4);
      expect(largestStep(around)).toBeLessThanOrEqual(ownStep);
      expect(longestSilence(around, rate, 1e-4)).toBeLessThan(0.005);
      expect(peakOf(around)).toEqual({ peak: expect.any(Number), nan: false });
      expect(peakOf(around).peak).toBeLessThan(1);
    }
  }, 30_000);

  it("keeps the metronome on the tala's beats across seams: copies start whole cycles apart", () => {
    // Adi tala at 60 bpm: 23 cycles of 8 s, plus the 2.5-s crossfade.
    expect(droneClipLength([4, 2, 2], 60)).toBe(186.5);
    expect(droneLoopInterval(186.5)).toBe(184);
    for (const [angas, bpm] of [[[4, 2, 2], 60], [[3, 4], 72], [[7, 1, 2], 133], [[4, 2, 2], 240]] as const) {
      const seconds = droneClipLength(angas, bpm);
      const cycle = (angas.reduce((sum, length) => sum + length, 0) * 60) / bpm;
      const cycles = droneLoopInterval(seconds) / cycle;
      expect(Math.abs(cycles - Math.round(cycles))).toBeLessThan(1e-9);
      // The next copy's clicks in the overlap fall on this copy's clicks, beat kind for beat kind.
      const interval = droneLoopInterval(seconds);
      const clicks = droneClickTimes(angas, bpm, seconds);
      for (const next of clicks.filter((beat) => beat.at + interval < seconds)) {
        const here = clicks.find((beat) => Math.abs(beat.at - (next.at + interval)) < 1e-6);
        expect(here?.kind).toBe(next.kind);
      }
    }
  });

  it("clicks the sam high, anga starts middle and other beats low, on the beats", () => {
    const clicks = droneClickTimes([4, 2, 2], 120, 4.1);
    expect(clicks.map((beat) => beat.kind)).toEqual([2, 0, 0, 0, 1, 0, 1, 0]);
    clicks.forEach((beat, k) => expect(beat.at).toBeCloseTo(0.05 + k * 0.5, 9));
  });

  it("renders the same clip twice for the same settings", () => {
    const request = { sa: 220, preset: "Ma1", cents: -5, seconds: 6, volume: 0.5, angas: [3, 4], bpm: 90 };
    expect(droneClipSamples(request)).toEqual(droneClipSamples(request));
  }, 30_000);
});
