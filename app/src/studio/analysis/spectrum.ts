// The spectrum of one recording, computed once and shared by pitch
// tracking, tonic and tempo estimation.

import { noProgress, stepProgress, type Progress } from "./progress";
import { floorQuantile, hopSeconds, spectralFloor, stftMagnitudes, type MagnitudeFrames } from "./stft";

/** The magnitude frames of a recording with their spectral floor. */
export interface Spectrum {
  /** One magnitude spectrum per hop. */
  frames: MagnitudeFrames;
  /** The 15th-percentile floor of `frames`, bin by bin: the recording's steady background. */
  floor: Float32Array;
  /** Sample rate of the recording, in Hz. */
  rate: number;
  /** Seconds between two frames. */
  hopSec: number;
}

/** Frames and floor of the samples at `rate`. */
export function analyseSpectrum(samples: Float32Array, rate: number, progress: Progress = noProgress): Spectrum {
  const frames = stftMagnitudes(samples, stepProgress(progress, 0, 0.85));
  const floor = spectralFloor(frames, floorQuantile);
  progress(1);
  return { frames, floor, rate, hopSec: hopSeconds(rate) };
}

/**
 * A frame with the background removed, bin by bin max(0, magnitude - floor),
 * written into `out`; answers the sum of what is left (the frame's energy
 * above the background).
 */
export function whitenInto(frame: Float32Array, floor: Float32Array, out: Float32Array): number {
  let energy = 0;
  for (let k = 0; k < out.length; k += 1) {
    const value = Math.max(0, frame[k]! - floor[k]!);
    out[k] = value;
    energy += value;
  }
  return energy;
}
