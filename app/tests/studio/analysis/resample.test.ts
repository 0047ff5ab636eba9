import { describe, expect, it } from "vitest";
import { downmixToMono, resampleBandLimited, resampledLength } from "../../../src/studio/analysis";

function sine(hz: number, rate: number, seconds: number, amplitude = 0.5): Float32Array {
  return Float32Array.from({ length: Math.round(rate * seconds) }, (_, i) => amplitude * Math.sin((2 * Math.PI * hz * i) / rate));
}

// Root mean square of the middle half, away from the filter's edges.
function middleRms(samples: Float32Array): number {
  const from = Math.floor(samples.length / 4);
  const to = Math.floor((3 * samples.length) / 4);
  let sum = 0;
  for (let i = from; i < to; i += 1) sum += samples[i]! ** 2;
  return Math.sqrt(sum / (to - from));
}

// The strongest frequency by correlation with a range of test tones.
function strongestHz(samples: Float32Array, rate: number, candidates: readonly number[]): number {
  let best = 0;
  let bestPower = -1;
  for (const hz of candidates) {
    let re = 0;
    let im = 0;
    for (let i = 0; i < samples.length; i += 1) {
      re += samples[i]! * Math.cos((2 * Math.PI * hz * i) / rate);
      im += samples[i]! * Math.sin((2 * Math.PI * hz * i) / rate);
    }
    if (re * re + im * im > bestPower) {
      bestPower = re * re + im * im;
      best = hz;
    }
  }
  return best;
}

describe("resampleBandLimited", () => {
  it("answers the very array at an equal rate and at least one frame of nothing", () => {
    const samples = sine(440, 16_000, 0.1);
    expect(resampleBandLimited(samples, 16_000, 16_000)).toBe(samples);
    expect(resampleBandLimited(new Float32Array(0), 48_000, 16_000)).toEqual(new Float32Array(1));
  });

  it.each([
    [48_000, 48_000, 16_000],
    [44_100, 44_100, 16_000],
    [22_050, 1000, 726],
    [8000, 8000, 16_000],
  ])("at %i Hz makes %i samples into %i", (rate, n, expected) => {
    expect(resampledLength(n, rate, 16_000)).toBe(expected);
    expect(resampleBandLimited(new Float32Array(n), rate, 16_000)).toHaveLength(expected);
  });

  it.each([44_100, 48_000, 8000])("keeps a 440 Hz tone's pitch and level from %i Hz", (rate) => {
    const out = resampleBandLimited(sine(440, rate, 0.5), rate, 16_000);
    expect(middleRms(out)).toBeCloseTo(0.5 / Math.SQRT2, 2);
    expect(strongestHz(out, 16_000, [400, 420, 440, 460, 480])).toBe(440);
  });

  it("removes a tone above the new Nyquist frequency instead of folding it back", () => {
    // 11 kHz at 48 kHz would fold to 5 kHz at 16 kHz without the low-pass.
    const out = resampleBandLimited(sine(11_000, 48_000, 0.5), 48_000, 16_000);
    expect(middleRms(out)).toBeLessThan(0.005);
  });

  it("reads NaN and infinite samples as 0, so none spreads over the filter's span", () => {
    const damaged = sine(440, 48_000, 0.1);
    damaged.set([NaN, Infinity, -Infinity], 2000);
    const zeroed = damaged.map((value) => (Number.isFinite(value) ? value : 0));
    expect(resampleBandLimited(damaged, 48_000, 16_000)).toEqual(resampleBandLimited(zeroed, 48_000, 16_000));
    expect(resampleBandLimited(new Float32Array(4800).fill(NaN), 48_000, 16_000)).toEqual(new Float32Array(1600));
  });

  it("refuses a rate that is not positive", () => {
    expect(() => resampleBandLimited(new Float32Array(4), 0, 16_000)).toThrow(RangeError);
  });
});

describe("downmixToMono", () => {
  it("averages the channels, so opposite channels cancel, and keeps one channel as it is", () => {
    const left = Float32Array.from([0.5, -0.25, 1]);
    const right = Float32Array.from([-0.5, 0.25, 0]);
    expect(Array.from(downmixToMono([left, right]))).toEqual([0, 0, 0.5]);
    expect(downmixToMono([left])).toBe(left);
  });
});
