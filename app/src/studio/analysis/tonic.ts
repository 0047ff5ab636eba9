// The tonic (Sa): from the drone under a recording, checked against where
// the melody lies, or else from the pitch track alone; and `autoSa`, the one
// rule by which every tool chooses an automatic Sa.

import { type PitchTrack } from "./pitch";
import { harmonicSalience, salienceBinCount, salienceBinHz } from "./salience";
import { analyseSpectrum, whitenInto, type Spectrum } from "./spectrum";
import type { MagnitudeFrames } from "./stft";

/** The Sa used when nothing else gives one: C4. */
export const fallbackSa = 261.63;

/** Grid points of a perfect fifth (700 cents). */
const fifthBins = 70;
const spectralFifthWeight = 0.7;
const trackFifthWeight = 0.85;
/** The melody is expected this many octaves above Sa. */
const melodyAboveSa = 0.55;
const fewestTonicFrames = 8;
const fewestMelodyFrames = 24;
const melodySamples = 120;
const fewestTrackValues = 10;

/**
 * How a background must stand out to count as a drone. Its strongest
 * harmonic sum must be this many times the mean over the grid (noise and
 * hiss give an even curve, about 1.2 times), and this share of the
 * recording's typical level (a drone 28 dB under the voice gives about 0.07;
 * a mains hum 34 dB under it, or the leftovers of singing without pauses,
 * less than 0.012).
 */
const droneContrast = 3;
const droneLevel = 0.02;

/** True for a pitch the analyses take as sung: strictly between 50 and 2000 Hz. */
export function isSungHz(f0: number): boolean {
  return f0 > 50 && f0 < 2000;
}

/** Sa from the drone of samples at `rate`, or 0 when there is no drone. */
export function estimateTonic(samples: Float32Array, rate: number): number {
  return estimateTonicOn(analyseSpectrum(samples, rate));
}

/**
 * Sa from the drone of an analysed spectrum: the grid point of the
 * background that, with its fifth above, sounds strongest, folded into
 * 120..300 Hz and then moved by an octave towards 0.55 octave below the
 * melody. 0 for fewer than 8 frames, and when the background holds no drone.
 */
export function estimateTonicOn(spectrum: Spectrum): number {
  const { frames, floor, rate } = spectrum;
  if (frames.length < fewestTonicFrames) {
    return 0;
  }
  const background = harmonicSalience(floor, rate);
  let chosen = -1;
  let best = -Infinity;
  for (let c = 0; c < salienceBinCount; c += 1) {
    const sum = background[c]! + (c + fifthBins < salienceBinCount ? spectralFifthWeight * background[c + fifthBins]! : 0);
    if (sum > best) {
      best = sum;
      chosen = c;
    }
  }
  if (chosen < 0 || !holdsDrone(frames, floor, rate, background, chosen)) {
    return 0;
  }
  let f = salienceBinHz(chosen);
  while (f > 300) {
    f /= 2;
  }
  while (f < 120) {
    f *= 2;
  }
  const melody = dominantPitchMedian(frames, floor, rate);
  if (melody > 0) {
    let bestDistance = Infinity;
    let bestCandidate = f;
    for (const candidate of [f / 2, f, 2 * f]) {
      if (candidate < 90 || candidate > 330) {
        continue;
      }
      const distance = Math.abs(Math.log2(melody / candidate) - melodyAboveSa);
      if (distance < bestDistance) {
        bestDistance = distance;
        bestCandidate = candidate;
      }
    }
    f = bestCandidate;
  }
  return f;
}

// Whether the background's strongest point is a drone rather than silence,
// noise or a faint hum: see `droneContrast` and `droneLevel`.
function holdsDrone(
  frames: MagnitudeFrames,
  floor: Float32Array,
  rate: number,
  background: Float64Array,
  chosen: number,
): boolean {
  const peak = background[chosen]!;
  if (!(peak > 0)) {
    return false;
  }
  let mean = 0;
  for (let c = 0; c < salienceBinCount; c += 1) {
    mean += background[c]!;
  }
  mean /= salienceBinCount;
  if (peak < droneContrast * mean) {
    return false;
  }
  const levels: number[] = [];
  const stride = Math.max(1, Math.floor(frames.length / melodySamples));
  const salience = new Float64Array(salienceBinCount);
  for (let t = 0; t < frames.length; t += stride) {
    harmonicSalience(frames[t]!, rate, salience);
    levels.push(Math.max(...salience));
  }
  levels.sort((a, b) => a - b);
  const typical = levels[Math.floor(levels.length / 2)] ?? 0;
  return peak >= droneLevel * typical;
}

/**
 * The typical pitch of the melody above the background: of about 120 evenly
 * spaced frames, whitened against the floor, the salience peak of the louder
 * half, its median. 0 when fewer than 24 of those frames hold any energy.
 */
export function dominantPitchMedian(frames: MagnitudeFrames, floor: Float32Array, rate: number): number {
  const stride = Math.max(1, Math.floor(frames.length / melodySamples));
  const kept: { hz: number; energy: number }[] = [];
  const whitened = new Float32Array(floor.length);
  const salience = new Float64Array(salienceBinCount);
  for (let t = 0; t < frames.length; t += stride) {
    const energy = whitenInto(frames[t]!, floor, whitened);
    harmonicSalience(whitened, rate, salience);
    let top = 0;
    for (let c = 1; c < salienceBinCount; c += 1) {
      if (salience[c]! > salience[top]!) {
        top = c;
      }
    }
    if (energy > 0) {
      kept.push({ hz: salienceBinHz(top), energy });
    }
  }
  if (kept.length < fewestMelodyFrames) {
    return 0;
  }
  kept.sort((a, b) => b.energy - a.energy);
  const loud = kept.slice(0, Math.floor(kept.length / 2)).map((frame) => frame.hz).sort((a, b) => a - b);
  return loud[Math.floor(loud.length / 2)]!;
}

/**
 * Sa from the sung pitches alone: a 10-cent histogram over one octave around
 * the median pitch, whose grid points lie at the bins' centres, the bin that
 * with 0.85 of its fifth is fullest, placed at or below the median (between
 * half the median and the median). 0 with fewer than 10 sung values.
 */
export function tonicFromPitchTrack(f0: readonly number[]): number {
  const sung = f0.filter(isSungHz).sort((a, b) => a - b);
  if (sung.length < fewestTrackValues) {
    return 0;
  }
  const reference = sung[Math.floor(sung.length / 2)]!;
  const counts = new Float64Array(120);
  for (const value of sung) {
    const cents = (((1200 * Math.log2(value / reference)) % 1200) + 1200) % 1200;
    // Grid values sit at bin centres, never on an edge where rounding could
    // tip them into the neighbouring bin.
    const bin = Math.floor(cents / 10 + 0.5) % 120;
    counts[bin] = counts[bin]! + 1;
  }
  let chosen = 0;
  let best = -Infinity;
  for (let b = 0; b < 120; b += 1) {
    const score = counts[b]! + trackFifthWeight * counts[(b + fifthBins) % 120]!;
    if (score > best) {
      best = score;
      chosen = b;
    }
  }
  let sa = reference * 2 ** ((10 * chosen) / 1200);
  while (sa > reference) {
    sa /= 2;
  }
  while (sa < reference / 2) {
    sa *= 2;
  }
  return sa;
}

/**
 * The Sa every tool uses: the chosen Sa when above 0; else the drone's Sa;
 * else the pitch track's; else 261.63 Hz. Never 0.
 */
export function autoSa(chosen: number, spectrum: Spectrum, track: PitchTrack): number {
  if (Number.isFinite(chosen) && chosen > 0) {
    return chosen;
  }
  const drone = estimateTonicOn(spectrum);
  if (drone > 0) {
    return drone;
  }
  const sung = tonicFromPitchTrack(track.f0);
  return sung > 0 ? sung : fallbackSa;
}
