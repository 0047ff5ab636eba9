// The spectrum of one recording, computed once and shared by pitch
// tracking, tonic and tempo estimation.

import { noProgress, stepProgress, type Progress } from "./progress";
import {
  analysisWindow, floorQuantile, frameSize, hopSeconds, spectralFloor, stftMagnitudes, type MagnitudeFrames,
} from "./stft";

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

/** The sum of the squared window values: the power a frame's is measured against. */
const windowPower = analysisWindow.reduce((sum, value) => sum + value * value, 0);

/**
 * The level of a frame's samples from its magnitudes: the root mean square
 * of the samples under the window, with 1 for full scale (a full-scale sine
 * reads about 0.707). By Parseval's theorem the frame's power is the sum of
 * its squared magnitudes over the frame size; each kept bin but the first
 * stands for itself and its mirror.
 */
export function frameLevel(frame: Float32Array): number {
  let power = frame[0]! * frame[0]!;
  for (let k = 1; k < frame.length; k += 1) {
    power += 2 * frame[k]! * frame[k]!;
  }
  return Math.sqrt(power / frameSize / windowPower);
}
