// Where the waveguide voices get their pitch. A loop of L samples does not
// ring at sr / L once a filter sits in it: the filter adds its own delay (or
// takes some away), and that delay depends on the frequency. These helpers
// give the phase delay of each loop filter the voices use, and solve for the
// frequency a whole loop really rings at, so that the voices can correct for
// it exactly instead of assuming the bare loop length.

/**
 * Phase advance in samples, at angular frequency w (radians per sample), of
 * the plucked string's loop filter b·x[n] + (1 − b)·x[n + 1]: exactly 0.5 for
 * b = 0.5.
 */
export function averagerAdvance(bright: number, w: number): number {
  return Math.atan2((1 - bright) * Math.sin(w), bright + (1 - bright) * Math.cos(w)) / w;
}

/** Phase delay in samples, at w, of the one-pole low-pass y = (1 − a)·x + a·y[n − 1]. */
export function onePoleDelay(pole: number, w: number): number {
  return Math.atan2(pole * Math.sin(w), 1 - pole * Math.cos(w)) / w;
}

/**
 * Phase delay in samples, at w, of the DC blocker y = x − x[n − 1] + r·y[n − 1];
 * negative, since the blocker leads the phase.
 */
export function dcBlockerDelay(r: number, w: number): number {
  const numerator = Math.atan2(Math.sin(w), 1 - Math.cos(w));
  const denominator = Math.atan2(r * Math.sin(w), 1 - r * Math.cos(w));
  return -(numerator - denominator) / w;
}

/**
 * The coefficient C of the first-order all-pass y = C·x + x[n − 1] − C·y[n − 1]
 * whose phase delay at w is exactly `delay` samples.
 */
export function allpassCoefficient(delay: number, w: number): number {
  return Math.sin((w * (1 - delay)) / 2) / Math.sin((w * (1 + delay)) / 2);
}

/** Phase delay in samples, at w, of the first-order all-pass with coefficient C. */
export function allpassDelay(coefficient: number, w: number): number {
  const numerator = Math.atan2(-Math.sin(w), coefficient + Math.cos(w));
  const denominator = Math.atan2(-coefficient * Math.sin(w), 1 + coefficient * Math.cos(w));
  return -(numerator - denominator) / w;
}

/**
 * The frequency in Hz at which a loop rings whose total phase delay, in
 * samples, is `loopDelay`(w): the w with w · loopDelay(w) = 2π, found by
 * fixed-point iteration from the delay at low frequency.
 */
export function loopFrequency(sampleRate: number, loopDelay: (w: number) => number): number {
  let w = (2 * Math.PI) / loopDelay(1e-6);
  for (let step = 0; step < 40; step += 1) {
    const next = (2 * Math.PI) / loopDelay(w);
    if (Math.abs(next - w) < 1e-13) {
      w = next;
      break;
    }
    w = next;
  }
  return (w * sampleRate) / (2 * Math.PI);
}

/** Sum of squared differences between a window of `samples` and itself `lag` samples later. */
function difference(samples: Float32Array, from: number, window: number, lag: number): number {
  let sum = 0;
  for (let index = from; index < from + window; index += 1) {
    const step = samples[index]! - samples[index + lag]!;
    sum += step * step;
  }
  return sum;
}

/** Sum of squares of a window about its mean. */
function variation(samples: Float32Array, from: number, window: number): number {
  let mean = 0;
  for (let index = from; index < from + window; index += 1) {
    mean += samples[index]!;
  }
  mean /= window;
  let sum = 0;
  for (let index = from; index < from + window; index += 1) {
    sum += (samples[index]! - mean) ** 2;
  }
  return sum;
}

/**
 * The lag of least difference among whole lags lo..hi, refined between
 * samples by a parabola; undefined when the least difference lies on the
 * edge of the range, which is no dip at all.
 */
function leastDifferenceLag(samples: Float32Array, from: number, window: number, lo: number, hi: number): number | undefined {
  const values: number[] = [];
  let best = 0;
  for (let lag = lo; lag <= hi; lag += 1) {
    values.push(difference(samples, from, window, lag));
    if (values[values.length - 1]! < values[best]!) {
      best = values.length - 1;
    }
  }
  if (best === 0 || best === values.length - 1) {
    return undefined;
  }
  const [before, at, after] = [values[best - 1]!, values[best]!, values[best + 1]!];
  const curvature = before - 2 * at + after;
  return lo + best + (curvature > 0 ? (0.5 * (before - after)) / curvature : 0);
}

/**
 * The period, in samples, of a wave that repeats within samples from..to:
 * the least-difference lag within 15 % of the expected period, then measured
 * again over as many whole periods as fit (up to 16), exact to a small
 * fraction of a sample. Undefined when the span holds fewer than three
 * expected periods or the wave repeats at no lag in that range.
 */
export function periodWithin(samples: Float32Array, from: number, to: number, expected: number): number | undefined {
  const span = Math.min(to, samples.length) - from;
  const lowest = Math.max(1, Math.floor(expected * 0.85));
  const highest = Math.ceil(expected * 1.15) + 1;
  if (from < 0 || expected < 2 || span < 3 * expected || span < highest + 16) {
    return undefined;
  }
  const window = Math.min(2048, span - highest - 1);
  const rough = leastDifferenceLag(samples, from, window, lowest, highest);
  if (rough === undefined || difference(samples, from, window, Math.round(rough)) > 0.1 * variation(samples, from, window)) {
    return undefined;
  }
  const periods = Math.min(16, Math.floor((span - window - 3) / rough));
  const around = Math.round(periods * rough);
  const wideWindow = Math.min(window, span - around - 3);
  if (periods < 2 || wideWindow < expected) {
    return rough;
  }
  const wide = leastDifferenceLag(samples, from, wideWindow, around - 2, around + 2);
  return wide === undefined ? rough : wide / periods;
}

/**
 * The period a listener hears in samples from..to of a wave whose pitch may
 * still drift while it settles: the median of the periods of successive
 * stretches of at least 1,024 samples and eight expected periods. Undefined
 * when no stretch repeats.
 */
export function heardPeriod(samples: Float32Array, from: number, to: number, expected: number): number | undefined {
  const stretch = Math.max(1024, Math.ceil(8 * expected));
  const periods: number[] = [];
  const end = Math.min(to, samples.length);
  for (let start = from; start < end; start += stretch) {
    const period = periodWithin(samples, start, Math.min(end, start + stretch), expected);
    if (period !== undefined) {
      periods.push(period);
    }
    if (end - (start + stretch) < stretch / 2) {
      break;
    }
  }
  if (periods.length === 0) {
    return undefined;
  }
  periods.sort((a, b) => a - b);
  const middle = periods.length >> 1;
  return periods.length % 2 === 1 ? periods[middle] : (periods[middle - 1]! + periods[middle]!) / 2;
}
