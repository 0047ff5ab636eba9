// Tempo from the regularity of note onsets: the autocorrelation of the
// spectral flux, its best lag read as beats per minute.

import { noProgress, type Progress } from "./progress";
import { analyseSpectrum, type Spectrum } from "./spectrum";

const fewestTempoFrames = 16;
const smoothingRadius = 8;
const fastestBpm = 320;
const slowestBpm = 40;

/** Beats per minute of samples at `rate` (a whole number), or 0 when none is found. */
export function estimateTempo(samples: Float32Array, rate: number): number {
  return estimateTempoOn(analyseSpectrum(samples, rate));
}

/**
 * Beats per minute of an analysed spectrum: the lag between 60/320 s and
 * 60/40 s at which the onset strength (log-magnitude flux, its local mean
 * removed) best repeats, folded into 50..200 and rounded. 0 for fewer than
 * 16 frames or when nothing repeats.
 */
export function estimateTempoOn(spectrum: Spectrum, progress: Progress = noProgress): number {
  const { frames, hopSec } = spectrum;
  const count = frames.length;
  if (count < fewestTempoFrames) {
    return 0;
  }
  const strength = new Float64Array(count);
  const bins = frames[0]!.length;
  let previous = new Float64Array(bins);
  let current = new Float64Array(bins);
  for (let k = 0; k < bins; k += 1) {
    previous[k] = Math.log1p(frames[0]![k]!);
  }
  for (let t = 1; t < count; t += 1) {
    const frame = frames[t]!;
    let flux = 0;
    for (let k = 0; k < bins; k += 1) {
      const value = Math.log1p(frame[k]!);
      current[k] = value;
      const rise = value - previous[k]!;
      if (rise > 0) {
        flux += rise;
      }
    }
    strength[t] = flux;
    [previous, current] = [current, previous];
    if ((t & 2047) === 0) {
      progress((0.9 * t) / count);
    }
  }
  const onsets = new Float64Array(count);
  for (let t = 0; t < count; t += 1) {
    const from = Math.max(0, t - smoothingRadius);
    const to = Math.min(count - 1, t + smoothingRadius);
    let sum = 0;
    for (let u = from; u <= to; u += 1) {
      sum += strength[u]!;
    }
    onsets[t] = Math.max(0, strength[t]! - sum / (to - from + 1));
  }
  const shortest = Math.max(1, Math.round(60 / fastestBpm / hopSec));
  const longest = Math.min(count - 1, Math.round(60 / slowestBpm / hopSec));
  let bestLag = 0;
  let best = -Infinity;
  for (let lag = shortest; lag <= longest; lag += 1) {
    let sum = 0;
    for (let t = lag; t < count; t += 1) {
      sum += onsets[t]! * onsets[t - lag]!;
    }
    if (sum > best) {
      best = sum;
      bestLag = lag;
    }
  }
  progress(1);
  if (bestLag === 0 || !(best > 0)) {
    return 0;
  }
  let bpm = 60 / (bestLag * hopSec);
  while (bpm < 50) {
    bpm *= 2;
  }
  while (bpm > 200) {
    bpm /= 2;
  }
  return Math.round(bpm);
}
