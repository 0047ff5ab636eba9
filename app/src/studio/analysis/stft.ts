// The spectral toolkit the analyses share: a Hann window, short-time
// magnitude spectra, the per-bin spectral floor and interpolated look-ups.
// Every analysis works on 16 kHz mono samples framed by 2048 with a hop of 256.

import { fftInPlace } from "./fft";
import { noProgress, type Progress } from "./progress";

/** The rate every analysis works at, in Hz. */
export const analysisRate = 16_000;

/** Samples per analysis frame. */
export const frameSize = 2048;

/** Samples between the starts of two frames. */
export const hopSize = 256;

/** Magnitudes kept per frame: bins 0..1023 of the 2048-point transform (the Nyquist bin is dropped). */
export const binCount = frameSize / 2;

/** The quantile of the spectral floor every caller asks for: the steady background under the melody. */
export const floorQuantile = 0.15;

/** The symmetric Hann window of one frame: w[n] = 0.5 - 0.5·cos(2πn / 2047). */
export const analysisWindow: Float64Array = (() => {
  const window = new Float64Array(frameSize);
  for (let n = 0; n < frameSize; n += 1) {
    window[n] = 0.5 - 0.5 * Math.cos((2 * Math.PI * n) / (frameSize - 1));
  }
  return window;
})();

/** The sum of the window's values, against which a frame's DC is measured. */
const windowSum = analysisWindow.reduce((sum, value) => sum + value, 0);

/** A sample as the analyses read it: NaN and infinities, which no recording holds, as 0. */
export function finiteSample(value: number): number {
  return Number.isFinite(value) ? value : 0;
}

/** The samples with NaN and infinities as 0: the same array when every sample is finite. */
export function finiteSamples(samples: Float32Array): Float32Array {
  const bad = samples.findIndex((value) => !Number.isFinite(value));
  return bad < 0 ? samples : samples.map(finiteSample);
}

// One frame from `first` into `out`, windowed, with non-finite samples read
// as 0 and its DC removed: the window-weighted mean is subtracted, so the
// windowed frame sums to 0 and a constant offset adds nothing to any bin.
function windowInto(samples: Float32Array, first: number, out: Float64Array): void {
  let weighted = 0;
  for (let n = 0; n < frameSize; n += 1) {
    const value = finiteSample(samples[first + n]!);
    out[n] = value;
    weighted += value * analysisWindow[n]!;
  }
  const dc = weighted / windowSum;
  for (let n = 0; n < frameSize; n += 1) {
    out[n] = (out[n]! - dc) * analysisWindow[n]!;
  }
}

/** One magnitude spectrum per hop, oldest first; each holds `binCount` magnitudes. */
export type MagnitudeFrames = Float32Array[];

/** Seconds between two frames at a sample rate. */
export function hopSeconds(rate: number): number {
  return hopSize / rate;
}

/** Whole frames in `n` samples: a partial frame at the end is dropped, nothing is padded. */
export function frameCount(n: number): number {
  return n < frameSize ? 0 : Math.floor((n - frameSize) / hopSize) + 1;
}

/**
 * Magnitude spectra of every whole frame of the samples, each frame windowed
 * with its DC removed and non-finite samples read as 0. The frames are
 * views into one buffer. Two real frames go through one complex transform
 * (one as the real, the other as the imaginary part) and are separated by
 * the transform's symmetry, which halves the work of a long recording.
 */
export function stftMagnitudes(samples: Float32Array, progress: Progress = noProgress): MagnitudeFrames {
  const count = frameCount(samples.length);
  const buffer = new Float32Array(count * binCount);
  const frames: MagnitudeFrames = [];
  for (let index = 0; index < count; index += 1) {
    frames.push(buffer.subarray(index * binCount, (index + 1) * binCount));
  }
  const re = new Float64Array(frameSize);
  const im = new Float64Array(frameSize);
  for (let index = 0; index < count; index += 2) {
    const first = index * hopSize;
    windowInto(samples, first, re);
    if (index + 1 < count) {
      windowInto(samples, first + hopSize, im);
      fftInPlace(re, im);
      splitPair(re, im, frames[index]!, frames[index + 1]!);
    } else {
      im.fill(0);
      fftInPlace(re, im);
      const a = frames[index]!;
      for (let k = 0; k < binCount; k += 1) {
        a[k] = Math.sqrt(re[k]! * re[k]! + im[k]! * im[k]!);
      }
    }
    if ((index & 510) === 0) {
      progress(index / count);
    }
  }
  progress(1);
  return frames;
}

// Z = A + iB with A and B the transforms of two real frames:
// A[k] = (Z[k] + conj Z[N-k]) / 2 and B[k] = (Z[k] - conj Z[N-k]) / 2i.
function splitPair(re: Float64Array, im: Float64Array, a: Float32Array, b: Float32Array): void {
  a[0] = Math.abs(re[0]!);
  b[0] = Math.abs(im[0]!);
  for (let k = 1; k < binCount; k += 1) {
    const zr = re[k]!;
    const zi = im[k]!;
    const cr = re[frameSize - k]!;
    const ci = im[frameSize - k]!;
    const ar = zr + cr;
    const ai = zi - ci;
    const br = zi + ci;
    const bi = zr - cr;
    a[k] = 0.5 * Math.sqrt(ar * ar + ai * ai);
    b[k] = 0.5 * Math.sqrt(br * br + bi * bi);
  }
}

// Rearranges `values` so that the element at `rank` is the one an ascending
// sort would put there (Hoare's selection).
function selectRank(values: Float32Array, rank: number): number {
  let low = 0;
  let high = values.length - 1;
  while (low < high) {
    const pivot = values[(low + high) >> 1]!;
    let i = low;
    let j = high;
    while (i <= j) {
      while (values[i]! < pivot) {
        i += 1;
      }
      while (values[j]! > pivot) {
        j -= 1;
      }
      if (i <= j) {
        const swap = values[i]!;
        values[i] = values[j]!;
        values[j] = swap;
        i += 1;
        j -= 1;
      }
    }
    if (rank <= j) {
      high = j;
    } else if (rank >= i) {
      low = i;
    } else {
      break;
    }
  }
  return values[rank]!;
}

/**
 * Per bin, the value of rank floor(q·(F - 1)) (clamped to 0..F-1) among the
 * bin's values over all F frames in ascending order: with q = 0.15 the steady
 * background of a recording (a drone, hum or noise). Empty without frames.
 */
export function spectralFloor(frames: MagnitudeFrames, q: number): Float32Array {
  const count = frames.length;
  if (count === 0) {
    return new Float32Array(0);
  }
  const bins = frames[0]!.length;
  const rank = Math.min(count - 1, Math.max(0, Math.floor(q * (count - 1))));
  const floor = new Float32Array(bins);
  // Columns are gathered a few bins at a time, so that each frame is read in
  // runs of neighbouring values rather than one value per frame and bin.
  const group = 16;
  const columns = Array.from({ length: group }, () => new Float32Array(count));
  for (let first = 0; first < bins; first += group) {
    const width = Math.min(group, bins - first);
    for (let index = 0; index < count; index += 1) {
      const frame = frames[index]!;
      for (let offset = 0; offset < width; offset += 1) {
        columns[offset]![index] = frame[first + offset]!;
      }
    }
    for (let offset = 0; offset < width; offset += 1) {
      floor[first + offset] = selectRank(columns[offset]!, rank);
    }
  }
  return floor;
}

/**
 * The magnitude at a frequency, interpolated linearly between the two
 * neighbouring bins; 0 below bin 0 or where the upper neighbour is not kept.
 */
export function magnitudeAtHz(frame: ArrayLike<number>, hz: number, rate: number): number {
  const p = (hz * frameSize) / rate;
  const i = Math.floor(p);
  if (i < 0 || i + 1 >= frame.length) {
    return 0;
  }
  const f = p - i;
  return frame[i]! * (1 - f) + frame[i + 1]! * f;
}
