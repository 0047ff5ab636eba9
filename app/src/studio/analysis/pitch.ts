// Pitch tracking: the melody's fundamental frequency, one value per frame,
// from harmonic salience over the whitened spectrum, linked into the
// best-scoring path with a penalty on jumps and voiced by a threshold
// derived from the whole recording.

import { otsuThreshold } from "./otsu";
import { noProgress, type Progress } from "./progress";
import { harmonicSalience, salienceBinCount, salienceBinHz, saliencePeaks, salienceStepCents } from "./salience";
import { analyseSpectrum, whitenInto, type Spectrum } from "./spectrum";

/** The melody of a recording: one f0 per magnitude frame. */
export interface PitchTrack {
  /** Per frame a grid-point frequency in Hz, or 0 where the frame is not voiced. */
  f0: number[];
  /** Seconds between two frames (256 / rate). */
  hopSec: number;
}

/** Candidate peaks kept per frame. */
export const candidatesPerFrame = 6;

/** Fewest frames a track is made from; shorter input answers an empty track. */
export const minimumTrackFrames = 4;

const referenceQuantile = 0.9;
const voicingFloor = 0.08;
const otsuWeight = 0.5;
const jumpPenalty = 0.03;

/** The pitch track of samples at `rate` (every caller passes 16 kHz samples and 16,000). */
export function trackPitch(samples: Float32Array, rate: number): PitchTrack {
  return trackPitchOn(analyseSpectrum(samples, rate));
}

/** The pitch track of an analysed spectrum. */
export function trackPitchOn(spectrum: Spectrum, progress: Progress = noProgress): PitchTrack {
  const { frames, floor, rate, hopSec } = spectrum;
  const count = frames.length;
  if (count < minimumTrackFrames) {
    return { f0: [], hopSec };
  }
  const bins = new Int16Array(count * candidatesPerFrame);
  const scores = new Float64Array(count * candidatesPerFrame);
  const sizes = new Uint8Array(count);
  const tops = new Float64Array(count);
  const whitened = new Float32Array(floor.length);
  const salience = new Float64Array(salienceBinCount);
  for (let t = 0; t < count; t += 1) {
    whitenInto(frames[t]!, floor, whitened);
    harmonicSalience(whitened, rate, salience);
    const peaks = saliencePeaks(salience, candidatesPerFrame);
    sizes[t] = peaks.length;
    peaks.forEach((peak, j) => {
      bins[t * candidatesPerFrame + j] = peak.c;
      scores[t * candidatesPerFrame + j] = peak.score;
    });
    tops[t] = peaks[0]?.score ?? 0;
    if ((t & 1023) === 0) {
      progress((0.9 * t) / count);
    }
  }

  const sorted = Float64Array.from(tops).sort();
  let reference = sorted[Math.floor(referenceQuantile * (count - 1))]!;
  if (reference === 0) {
    reference = 1;
  }
  const threshold = Math.max(voicingFloor * reference, otsuWeight * otsuThreshold(tops));
  const penaltyPerSemitone = jumpPenalty * reference;

  // Best path over the candidates: totals and the predecessor each remembers (-1: none).
  const totals = new Float64Array(count * candidatesPerFrame);
  const back = new Int8Array(count * candidatesPerFrame).fill(-1);
  for (let t = 0; t < count; t += 1) {
    const here = t * candidatesPerFrame;
    const previous = here - candidatesPerFrame;
    const previousSize = t === 0 ? 0 : sizes[t - 1]!;
    for (let x = 0; x < sizes[t]!; x += 1) {
      const score = scores[here + x]!;
      if (previousSize === 0) {
        totals[here + x] = score;
        continue;
      }
      let best = -Infinity;
      let from = -1;
      for (let a = 0; a < previousSize; a += 1) {
        const semitones = (Math.abs(bins[here + x]! - bins[previous + a]!) * salienceStepCents) / 100;
        const total = totals[previous + a]! + score - penaltyPerSemitone * semitones;
        if (total > best) {
          best = total;
          from = a;
        }
      }
      totals[here + x] = best;
      back[here + x] = from;
    }
  }

  const f0 = new Array<number>(count).fill(0);
  let last = count - 1;
  while (last >= 0 && sizes[last] === 0) {
    last -= 1;
  }
  if (last >= 0) {
    let current = 0;
    for (let x = 1; x < sizes[last]!; x += 1) {
      if (totals[last * candidatesPerFrame + x]! > totals[last * candidatesPerFrame + current]!) {
        current = x;
      }
    }
    // Across a frame without candidates the same position is carried back.
    for (let t = last; t >= 0; t -= 1) {
      const exists = current < sizes[t]!;
      if (exists && tops[t]! > threshold) {
        f0[t] = salienceBinHz(bins[t * candidatesPerFrame + current]!);
      }
      const from = exists ? back[t * candidatesPerFrame + current]! : -1;
      if (from >= 0) {
        current = from;
      }
    }
  }
  progress(1);
  return { f0, hopSec };
}
