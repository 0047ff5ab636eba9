import { describe, expect, it } from "vitest";
import {
  analysisWindow, fftInPlace, frameCount, magnitudeAtHz, spectralFloor, stftMagnitudes,
} from "../../../src/studio/analysis";
import { harmonicTone, rate, seededNoise } from "./signals";

// The transform by its definition, for checking the fast one.
function dft(input: readonly number[]): { re: number[]; im: number[] } {
  const n = input.length;
  const re: number[] = [];
  const im: number[] = [];
  for (let k = 0; k < n; k += 1) {
    let sumRe = 0;
    let sumIm = 0;
    for (let t = 0; t < n; t += 1) {
      sumRe += input[t]! * Math.cos((-2 * Math.PI * k * t) / n);
      sumIm += input[t]! * Math.sin((-2 * Math.PI * k * t) / n);
    }
    re.push(sumRe);
    im.push(sumIm);
  }
  return { re, im };
}

describe("fftInPlace", () => {
  it.each([2, 8, 64, 512])("matches the definition at %i points", (n) => {
    const noise = seededNoise(n);
    const input = Array.from({ length: n }, () => noise());
    const re = Float64Array.from(input);
    const im = new Float64Array(n);
    fftInPlace(re, im);
    const expected = dft(input);
    for (let k = 0; k < n; k += 1) {
      expect(re[k]).toBeCloseTo(expected.re[k]!, 9);
      expect(im[k]).toBeCloseTo(expected.im[k]!, 9);
    }
  });
});

describe("stftMagnitudes", () => {
  it.each([
    [0, 0], [2047, 0], [2048, 1], [2303, 1], [2304, 2], [16_000, 55],
  ])("%i samples give %i frames, nothing padded", (n, frames) => {
    expect(frameCount(n)).toBe(frames);
    expect(stftMagnitudes(new Float32Array(n))).toHaveLength(frames);
  });

  it("uses the symmetric Hann window", () => {
    expect(analysisWindow).toHaveLength(2048);
    expect(analysisWindow[0]).toBe(0);
    expect(analysisWindow[2047]).toBeCloseTo(0, 15);
    expect(analysisWindow[1023]).toBeCloseTo(0.5 - 0.5 * Math.cos((2 * Math.PI * 1023) / 2047), 15);
  });

  // Frames are transformed two at a time; each must still equal its own
  // windowed transform, taken after removing the frame's window-weighted mean.
  it.each([2048, 2304, 2560, 5000])("gives every frame of %i samples its own windowed spectrum", (n) => {
    const noise = seededNoise(n);
    const samples = Float32Array.from({ length: n }, () => noise());
    const frames = stftMagnitudes(samples);
    const windowSum = analysisWindow.reduce((sum, value) => sum + value, 0);
    frames.forEach((frame, index) => {
      expect(frame).toHaveLength(1024);
      const re = new Float64Array(2048);
      const im = new Float64Array(2048);
      const part = samples.subarray(index * 256, index * 256 + 2048);
      const dc = part.reduce((sum, value, i) => sum + value * analysisWindow[i]!, 0) / windowSum;
      for (let i = 0; i < 2048; i += 1) {
        re[i] = (part[i]! - dc) * analysisWindow[i]!;
      }
      fftInPlace(re, im);
      for (let k = 0; k < 1024; k += 1) {
        expect(frame[k]).toBeCloseTo(Math.fround(Math.hypot(re[k]!, im[k]!)), 3);
      }
    });
  });

  it("removes each frame's DC and reads NaN and infinite samples as 0", () => {
    const tone = harmonicTone(330, 0.3, { fade: 0 });
    const expected = stftMagnitudes(tone);
    // A constant offset, and one that steps halfway, add nothing.
    const offset = tone.map((value) => value + 0.5);
    const stepped = tone.map((value, i) => value + (i < 2400 ? -0.3 : 0.6));
    const damaged = tone.slice();
    damaged.set([NaN, Infinity, -Infinity], 3000);
    const zeroed = tone.slice();
    zeroed.set([0, 0, 0], 3000);
    const cases: [string, Float32Array, (t: number) => boolean][] = [
      ["offset", offset, () => true],
      ["stepped offset, frames away from the step", stepped, (t) => t * 256 + 2048 <= 2400 || t * 256 >= 2400],
    ];
    for (const [name, samples, compared] of cases) {
      stftMagnitudes(samples).forEach((frame, t) => {
        if (compared(t)) {
          frame.forEach((value, k) => expect(value, `${name}, frame ${t}, bin ${k}`).toBeCloseTo(expected[t]![k]!, 2));
        }
      });
    }
    expect(stftMagnitudes(damaged)).toEqual(stftMagnitudes(zeroed));
    expect(stftMagnitudes(new Float32Array(4096).fill(1)).every((frame) => frame.every((value) => value < 1e-3))).toBe(true);
  });

  it("puts a 440 Hz tone between bins 56 and 57, and magnitudeAtHz interpolates there", () => {
    const [frame] = stftMagnitudes(harmonicTone(440, 0.2, { harmonics: 1, fade: 0 }));
    const peak = frame!.indexOf(Math.max(...frame!));
    expect([56, 57]).toContain(peak);
    const f = (440 * 2048) / rate - 56;
    expect(magnitudeAtHz(frame!, 440, rate)).toBeCloseTo(frame![56]! * (1 - f) + frame![57]! * f, 6);
  });
});

describe("magnitudeAtHz", () => {
  const frame = Float32Array.from({ length: 1024 }, (_, k) => k);
  it.each([
    [0, 0], [7.8125, 1], [11.71875, 1.5], [7984.375, 1022], [7992.1875, 0], [7999, 0], [8000, 0], [-1, 0],
  ])("at %f Hz of a ramp reads %f", (hz, value) => {
    expect(magnitudeAtHz(frame, hz, rate)).toBeCloseTo(value, 9);
  });
});

describe("spectralFloor", () => {
  it("takes the value of rank floor(q·(F-1)) of each bin", () => {
    // 21 frames, bin 0 holding 20, 19, ..., 0 and bin 1 a shuffled 0..20.
    const noise = seededNoise(3);
    const shuffled = Array.from({ length: 21 }, (_, i) => i).sort(() => noise());
    const frames = Array.from({ length: 21 }, (_, t) => Float32Array.of(20 - t, shuffled[t]!, 5));
    expect(Array.from(spectralFloor(frames, 0.15))).toEqual([3, 3, 5]);
    expect(Array.from(spectralFloor(frames, 1))).toEqual([20, 20, 5]);
    expect(Array.from(spectralFloor(frames, 0))).toEqual([0, 0, 5]);
  });

  it("answers the one frame there is, and nothing for none", () => {
    expect(Array.from(spectralFloor([Float32Array.of(4, 2)], 0.15))).toEqual([4, 2]);
    expect(spectralFloor([], 0.15)).toHaveLength(0);
  });

  it("agrees with sorting on many frames with repeated values", () => {
    const noise = seededNoise(9);
    const frames = Array.from({ length: 333 }, () => Float32Array.from({ length: 40 }, () => Math.round(noise() * 5)));
    const floor = spectralFloor(frames, 0.15);
    for (let bin = 0; bin < 40; bin += 1) {
      const sorted = frames.map((frame) => frame[bin]!).sort((a, b) => a - b);
      expect(floor[bin]).toBe(sorted[Math.floor(0.15 * 332)]);
    }
  });
});
