// Harmonic salience on a 10-cent grid from 110 Hz to about 895 Hz: how
// strongly each candidate pitch is supported by its first eight harmonics.

import { frameSize } from "./stft";

/** Lowest pitch of the grid, in Hz. */
export const salienceLowHz = 110;

/** Cents between two grid points. */
export const salienceStepCents = 10;

/** Grid points: round(1200·log2(900/110) / 10) = 364, from 110 Hz to about 895.4 Hz. */
export const salienceBinCount = 364;

/** Harmonics summed per grid point. */
export const harmonicCount = 8;

/** Weight of harmonic h (1..8): 0.85^(h-1). */
export const harmonicWeights: readonly number[] = Array.from({ length: harmonicCount }, (_, h) => 0.85 ** h);

/** Centre of grid point i in Hz: 110·2^(i·10/1200). */
export function salienceBinHz(i: number): number {
  return salienceLowHz * 2 ** ((i * salienceStepCents) / 1200);
}

/** One peak of a salience curve: its grid point and value. */
export interface SaliencePeak {
  /** The grid point. */
  c: number;
  /** The salience there. */
  score: number;
}

// Where each harmonic of each grid point falls among the bins: the lower bin
// (-1 when the harmonic lies beyond the kept spectrum) and the fraction
// towards the upper one. Built once per rate and frame length.
interface Taps {
  bins: Int32Array;
  fractions: Float64Array;
}

const tapCache = new Map<string, Taps>();

function tapsFor(rate: number, length: number): Taps {
  const key = `${rate}/${length}`;
  let taps = tapCache.get(key);
  if (taps === undefined) {
    const bins = new Int32Array(salienceBinCount * harmonicCount);
    const fractions = new Float64Array(salienceBinCount * harmonicCount);
    for (let i = 0; i < salienceBinCount; i += 1) {
      const f = salienceBinHz(i);
      for (let h = 0; h < harmonicCount; h += 1) {
        const p = ((h + 1) * f * frameSize) / rate;
        const bin = Math.floor(p);
        const at = i * harmonicCount + h;
        bins[at] = bin < 0 || bin + 1 >= length ? -1 : bin;
        fractions[at] = p - bin;
      }
    }
    taps = { bins, fractions };
    tapCache.set(key, taps);
  }
  return taps;
}

/**
 * Salience of one magnitude frame: for each grid point f, the sum over
 * h = 1..8 of 0.85^(h-1) times the interpolated magnitude at h·f (the same
 * value `magnitudeAtHz` gives); a harmonic beyond the spectrum adds 0.
 * Writes into `out` when given.
 */
export function harmonicSalience(
  frame: ArrayLike<number>,
  rate: number,
  out: Float64Array = new Float64Array(salienceBinCount),
): Float64Array {
  const { bins, fractions } = tapsFor(rate, frame.length);
  for (let i = 0; i < salienceBinCount; i += 1) {
    let sum = 0;
    for (let h = 0; h < harmonicCount; h += 1) {
      const at = i * harmonicCount + h;
      const bin = bins[at]!;
      if (bin >= 0) {
        const f = fractions[at]!;
        sum += harmonicWeights[h]! * (frame[bin]! * (1 - f) + frame[bin + 1]! * f);
      }
    }
    out[i] = sum;
  }
  return out;
}

/**
 * At most `n` peaks, strongest first: grid point i (1..362) is a peak when
 * its value is above point i-1 and at least point i+1. Equal scores keep grid
 * order; a flat or all-zero curve has none.
 */
export function saliencePeaks(salience: ArrayLike<number>, n: number): SaliencePeak[] {
  const peaks: SaliencePeak[] = [];
  for (let i = 1; i < salience.length - 1; i += 1) {
    const score = salience[i]!;
    if (score > salience[i - 1]! && score >= salience[i + 1]!) {
      peaks.push({ c: i, score });
    }
  }
  peaks.sort((a, b) => b.score - a.score);
  return peaks.slice(0, Math.max(0, n));
}
