// Pitch tracking: the melody's fundamental frequency, one value per frame,
// from harmonic salience over the whitened spectrum, linked into the
// best-scoring path with a penalty on jumps and voiced by a threshold
// derived from the whole recording. Frames too quiet to hear and frames of
// noise hold no candidates, as silent ones do: the relative threshold alone
// would find a melody in anything.

import { otsuThreshold } from "./otsu";
import { noProgress, type Progress } from "./progress";
import {
  harmonicSalience, salienceBinCount, salienceBinHz, saliencePeaks, salienceStepCents, type SaliencePeak,
} from "./salience";
import { analyseSpectrum, frameLevel, whitenInto, type Spectrum } from "./spectrum";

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

/**
 * Frames quieter than this level (the root mean square, 1 for full scale:
 * −60 dBFS) are silence, however the rest of the recording compares.
 */
export const quietestLevel = 0.001;

/**
 * A frame's clarity is how many times its strongest salience peak stands
 * above its mean salience. A harmonic tone stands 6 to 30 times above it, and
 * about 5 times under white noise as loud; white noise alone stays under 3,
 * pink noise almost always under 4. A run of frames holds a pitch when one of
 * them is this clear...
 */
export const clearPeakRatio = 4;

/**
 * ...and every frame of the run is at least this clear: so the frames where
 * the voice glides from note to note stay voiced, and with them the
 * directions in which notes are reached, which help to name the raga.
 */
export const joinedPeakRatio = 3;

const referenceQuantile = 0.9;
const voicingFloor = 0.08;
const otsuWeight = 0.5;
const jumpPenalty = 0.03;

/** A frame's candidate peaks, strongest first, and its clarity. */
interface FramePeaks {
  peaks: SaliencePeak[];
  clarity: number;
}

// The peaks of a frame; none, as in silence, when the frame is quieter than
// `quietestLevel`. `whitened` and `salience` are work arrays.
function framePeaks(
  frame: Float32Array,
  floor: Float32Array,
  rate: number,
  whitened: Float32Array,
  salience: Float64Array,
): FramePeaks {
  if (frameLevel(frame) < quietestLevel) {
    return { peaks: [], clarity: 0 };
  }
  whitenInto(frame, floor, whitened);
  harmonicSalience(whitened, rate, salience);
  const peaks = saliencePeaks(salience, candidatesPerFrame);
  const mean = salience.reduce((sum, value) => sum + value, 0) / salience.length;
  return { peaks, clarity: peaks.length > 0 ? peaks[0]!.score / mean : 0 };
}

/**
 * Which frames hold a pitch, by their clarity: those of every run of frames
 * each at least `joinedPeakRatio` clear of which one is `clearPeakRatio` clear.
 */
export function clearFrames(clarity: ArrayLike<number>): boolean[] {
  const clear = new Array<boolean>(clarity.length).fill(false);
  for (let start = 0; start < clarity.length; ) {
    if (!(clarity[start]! >= joinedPeakRatio)) {
      start += 1;
      continue;
    }
    let end = start;
    let reached = false;
    for (; end < clarity.length && clarity[end]! >= joinedPeakRatio; end += 1) {
      reached ||= clarity[end]! >= clearPeakRatio;
    }
    clear.fill(reached, start, end);
    start = end;
  }
  return clear;
}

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
  const clarity = new Float64Array(count);
  for (let t = 0; t < count; t += 1) {
    const found = framePeaks(frames[t]!, floor, rate, whitened, salience);
    sizes[t] = found.peaks.length;
    found.peaks.forEach((peak, j) => {
      bins[t * candidatesPerFrame + j] = peak.c;
      scores[t * candidatesPerFrame + j] = peak.score;
    });
    tops[t] = found.peaks[0]?.score ?? 0;
    clarity[t] = found.clarity;
    if ((t & 1023) === 0) {
      progress((0.9 * t) / count);
    }
  }
  // Frames of noise hold no candidates, as silent ones do: they neither set
  // the levels below nor carry the path.
  clearFrames(clarity).forEach((clear, t) => {
    if (!clear) {
      sizes[t] = 0;
      tops[t] = 0;
    }
  });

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
