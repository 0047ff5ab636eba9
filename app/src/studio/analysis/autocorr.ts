// The live tuner's pitch of one short block: time-domain autocorrelation.

const silentRms = 0.01;
const trimLevel = 0.2;

/**
 * The pitch of one block of samples in Hz, or -1 for silence or no pitch:
 * the quiet ends trimmed, the autocorrelation's strongest lag after its
 * first descent, refined by a parabola through its neighbours.
 */
export function detectPitchAutocorr(samples: ArrayLike<number>, rate: number): number {
  const n = samples.length;
  let power = 0;
  for (let i = 0; i < n; i += 1) {
    power += samples[i]! * samples[i]!;
  }
  if (n === 0 || Math.sqrt(power / n) < silentRms) {
    return -1;
  }
  let start = 0;
  for (let i = 0; i < n / 2; i += 1) {
    if (Math.abs(samples[i]!) < trimLevel) {
      start = i;
      break;
    }
  }
  let end = n - 1;
  for (let x = 1; x < n / 2; x += 1) {
    if (Math.abs(samples[n - x]!) < trimLevel) {
      end = n - x;
      break;
    }
  }
  const size = Math.max(0, end - start);
  const correlation = new Float64Array(size);
  for (let lag = 0; lag < size; lag += 1) {
    let sum = 0;
    for (let i = 0; i + lag < size; i += 1) {
      sum += samples[start + i]! * samples[start + i + lag]!;
    }
    correlation[lag] = sum;
  }
  let from = 0;
  while (from + 1 < size && correlation[from]! > correlation[from + 1]!) {
    from += 1;
  }
  let peak = from;
  for (let lag = from; lag < size; lag += 1) {
    if (correlation[lag]! > correlation[peak]!) {
      peak = lag;
    }
  }
  let lag = peak;
  const middle = correlation[peak] ?? 0;
  const left = correlation[peak - 1] ?? 0;
  const right = correlation[peak + 1] ?? 0;
  const a = (left + right - 2 * middle) / 2;
  const b = (right - left) / 2;
  if (a !== 0) {
    lag = peak - b / (2 * a);
  }
  return lag > 0 ? rate / lag : -1;
}
