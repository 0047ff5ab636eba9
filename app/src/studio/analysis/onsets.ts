// Onsets of recited syllables: rises in log energy that stand out from
// their surroundings.

const onsetFrame = 512;
const onsetHop = 256;
const silenceEnergy = 1e-8;
const medianSeconds = 0.35;
const onsetMargin = 0.35;
const spacingSeconds = 0.08;

/**
 * Onset times in seconds: frames of 512 samples every 256 whose rise in
 * log10 energy is a local peak at least 0.35 above the median rise within
 * ±0.35 s, kept at least 0.08 s apart. None for 3 frames or fewer.
 */
export function detectOnsets(samples: ArrayLike<number>, rate: number): number[] {
  const count = Math.floor((samples.length - onsetFrame) / onsetHop);
  if (!(count > 3)) {
    return [];
  }
  const flux = new Float64Array(count);
  let previous = -8;
  for (let f = 0; f < count; f += 1) {
    let energy = 0;
    for (let i = f * onsetHop; i < f * onsetHop + onsetFrame; i += 1) {
      energy += samples[i]! * samples[i]!;
    }
    const level = Math.log10(silenceEnergy + energy);
    flux[f] = Math.max(0, level - previous);
    previous = level;
  }
  const radius = Math.max(2, Math.round((medianSeconds * rate) / onsetHop));
  const spacing = (spacingSeconds * rate) / onsetHop;
  const onsets: number[] = [];
  let lastKept = -Infinity;
  for (let f = 1; f < count - 1; f += 1) {
    const value = flux[f]!;
    if (value === 0 || value < flux[f - 1]! || value < flux[f + 1]!) {
      continue;
    }
    const around = Array.from(flux.subarray(Math.max(0, f - radius), Math.min(count, f + radius))).sort((a, b) => a - b);
    const median = around[Math.floor(around.length / 2)]!;
    if (value >= median + onsetMargin && f - lastKept >= spacing) {
      onsets.push((f * onsetHop) / rate);
      lastKept = f;
    }
  }
  return onsets;
}
