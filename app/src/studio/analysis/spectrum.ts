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
