// A band-limited sample-rate converter and the down-mix to one channel, for
// the pages that offer no offline audio renderer (which otherwise does both).

import { finiteSamples } from "./stft";

/**
 * Zero crossings of the sinc on each side of an output sample: the filter
 * spans this many periods of its cut-off frequency either way.
 */
const zeroCrossings = 16;

/** Cut-off as a share of the lower Nyquist frequency, leaving room for the window's transition band. */
const cutoffShare = 0.95;

/** Frames the converter makes of `n` samples: at least one, like the platform's renderer. */
export function resampledLength(n: number, fromRate: number, toRate: number): number {
  return Math.max(1, Math.ceil((n * toRate) / fromRate));
}

function blackman(x: number): number {
  // x in -1..1 across the filter's span.
  const phase = Math.PI * (x + 1);
  return 0.42 - 0.5 * Math.cos(phase) + 0.08 * Math.cos(2 * phase);
}

/**
 * Converts mono samples from one rate to another with a Blackman-windowed
 * sinc low-pass below the lower of the two Nyquist frequencies, so that
 * tones above the new Nyquist frequency are removed instead of folding back
 * into the band; NaN and infinite samples are read as 0, so that one of them
 * cannot spread over the filter's span. The same array is answered when the
 * rates are equal.
 */
export function resampleBandLimited(samples: Float32Array, fromRate: number, toRate: number): Float32Array {
  if (!(fromRate > 0) || !(toRate > 0)) {
    throw new RangeError(`sample rates must be positive (${fromRate} → ${toRate})`);
  }
  if (fromRate === toRate) {
    return samples;
  }
  const input = finiteSamples(samples);
  const out = new Float32Array(resampledLength(samples.length, fromRate, toRate));
  const step = fromRate / toRate;
  // Cut-off in cycles per input sample, relative to the input's Nyquist frequency.
  const cutoff = cutoffShare * Math.min(1, toRate / fromRate);
  const half = zeroCrossings / cutoff;
  const last = samples.length - 1;
  for (let i = 0; i < out.length; i += 1) {
    const centre = i * step;
    const first = Math.max(0, Math.ceil(centre - half));
    const end = Math.min(last, Math.floor(centre + half));
    let sum = 0;
    for (let j = first; j <= end; j += 1) {
      const offset = j - centre;
      const x = Math.PI * cutoff * offset;
      const sinc = x === 0 ? 1 : Math.sin(x) / x;
      sum += input[j]! * cutoff * sinc * blackman(offset / half);
    }
    out[i] = sum;
  }
  return out;
}

/** The mean of the channels, sample by sample (the standard speaker down-mix); one channel is answered as it is. */
export function downmixToMono(channels: readonly Float32Array[]): Float32Array {
  if (channels.length === 1) {
    return channels[0]!;
  }
  const length = channels.reduce((longest, channel) => Math.max(longest, channel.length), 0);
  const mono = new Float32Array(length);
  for (const channel of channels) {
    for (let i = 0; i < channel.length; i += 1) {
      mono[i]! += channel[i]! / channels.length;
    }
  }
  return mono;
}
