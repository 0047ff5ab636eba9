// The tanpura: one pluck of a string, the strings of each drone preset, and
// the arithmetic shared by the drone clips (pluck rotation, fades, the rate
// that moves a recording to another Sa). Pure, sample by sample.

import { seededNoise } from "./random";
import { allpassCoefficient } from "./tuning";

/** A drone preset: its label and the semitone of its first string above Sa (none for Sa only). */
export interface DronePreset {
  label: string;
  semi: number | null;
}

/** The drone presets by id, in the order the shruti box lists them. */
export const dronePresets: ReadonlyMap<string, DronePreset> = new Map([
  ["Pa", { label: "Sa–Pa–Sa", semi: 7 }],
  ["Ma1", { label: "Sa–Ma–Sa", semi: 5 }],
  ["Ni", { label: "Sa–Ni–Sa", semi: 11 }],
  ["Sa", { label: "Sa only", semi: null }],
]);

/** The preset of an id; "Pa" for an unknown one. */
export function dronePreset(id: string): DronePreset {
  return dronePresets.get(id) ?? dronePresets.get("Pa")!;
}

/**
 * The strings of a preset over Sa f: with a semitone, the preset note an
 * octave below, Sa twice and low Sa; with none, Sa twice and low Sa.
 */
export function droneStrings(sa: number, semi: number | null): number[] {
  return semi === null ? [sa, sa, sa / 2] : [(sa * 2 ** (semi / 12)) / 2, sa, sa, sa / 2];
}

/** The three strings of a pluck: frequency ratio and weight in the mix. */
const pluckStrings = [
  { ratio: 1, weight: 1 },
  { ratio: 1.0016, weight: 0.55 },
  { ratio: 0.9985, weight: 0.55 },
] as const;

/**
 * One Karplus–Strong string of frequency f added into `out`: a loop of
 * smoothed noise recirculated through a two-point average (half a sample of
 * delay) and a first-order all-pass whose delay makes up the fraction, so
 * the loop is exactly sr / f samples long and the string sounds at f.
 */
function addString(out: Float64Array, sampleRate: number, frequency: number, weight: number, draw: () => number): void {
  const period = sampleRate / frequency;
  const whole = Math.max(2, Math.floor(period - 1));
  const fraction = Math.max(0.05, period - whole - 0.5);
  const coefficient = allpassCoefficient(fraction, (2 * Math.PI * frequency) / sampleRate);
  const gain = 0.001 ** (1 / (4.5 * frequency));
  const loop = new Float64Array(whole);
  let smooth = 0;
  let smoother = 0;
  for (let index = 0; index < whole; index += 1) {
    smooth += 0.03 * (draw() - smooth);
    smoother += 0.03 * (smooth - smoother);
    loop[index] = smoother;
  }
  let position = 0;
  let previous = 0;
  let averaged = 0;
  let passed = 0;
  for (let index = 0; index < out.length; index += 1) {
    const value = loop[position]!;
    const next = gain * 0.5 * (value + previous);
    previous = value;
    passed = coefficient * next + averaged - coefficient * passed;
    averaged = next;
    loop[position] = passed;
    position = position + 1 === whole ? 0 : position + 1;
    out[index]! += value * weight;
  }
}

/**
 * One tanpura pluck of frequency f lasting `seconds`, peak 0.7: three
 * slightly detuned strings from seeded noise, a jawari stage that brightens
 * and buzzes as the pluck swells, a band of upper harmonics (5th to 18th)
 * sweeping through, a DC blocker, a 2.6 kHz low-pass and a 4 ms fade-in.
 */
export function pluckString(sampleRate: number, frequency: number, seconds = 3.2, seed = 1): Float32Array {
  const length = Math.ceil(seconds * sampleRate);
  const mix = new Float64Array(length);
  const draw = seededNoise(seed);
  for (const string of pluckStrings) {
    addString(mix, sampleRate, frequency * string.ratio, string.weight, draw);
  }
  for (let index = 0; index < length; index += 1) {
    const time = index / sampleRate;
    const swell = (1 - Math.exp(-time / 0.8)) * Math.exp(-time / 2.2);
    const drive = 1 + 3.5 * swell;
    const value = mix[index]!;
    mix[index] = Math.tanh(value * drive) / drive + 0.25 * swell * value * value;
  }
  const fading = Float64Array.from({ length }, (_, index) => Math.exp(-index / sampleRate / 2.4));
  for (let harmonic = 5; harmonic <= 18 && frequency * harmonic < 0.45 * sampleRate; harmonic += 1) {
    const centre = 0.35 + 0.12 * (harmonic - 5);
    const amplitude = 0.09 * 0.93 ** (harmonic - 5);
    const step = (2 * Math.PI * frequency * harmonic) / sampleRate;
    let phase = (1.7 * harmonic) % (2 * Math.PI);
    for (let index = 0; index < length; index += 1) {
      const time = index / sampleRate;
      phase += step;
      mix[index]! += Math.sin(phase) * Math.exp(-((time - centre) ** 2) / (2 * 0.45 ** 2)) * fading[index]! * amplitude;
    }
  }
  const out = new Float32Array(length);
  const lowpass = 1 - Math.exp((-2 * Math.PI * 2600) / sampleRate);
  let lastInput = 0;
  let blocked = 0;
  let low = 0;
  let largest = 0;
  for (let index = 0; index < length; index += 1) {
    const value = mix[index]!;
    blocked = value - lastInput + 0.995 * blocked;
    lastInput = value;
    low += lowpass * (blocked - low);
    const sample = low * Math.min(1, index / (0.004 * sampleRate));
    mix[index] = sample;
    largest = Math.max(largest, Math.abs(sample));
  }
  const scale = largest > 0.000001 ? 0.7 / largest : 1;
  for (let index = 0; index < length; index += 1) {
    out[index] = mix[index]! * scale;
  }
  return out;
}

/** Seconds between plucks of the synthesised drone clip. */
export const clipPluckSpacing = 0.92;

/** When each string is plucked in a drone clip: string k at b + k · 0.92 for b = 0.05, 0.05 + n · 0.92, … while b < seconds − 0.4. */
export function dronePluckTimes(stringCount: number, seconds: number): { at: number; string: number }[] {
  const plucks: { at: number; string: number }[] = [];
  for (let rotation = 0.05; rotation < seconds - 0.4; rotation += stringCount * clipPluckSpacing) {
    for (let string = 0; string < stringCount; string += 1) {
      plucks.push({ at: rotation + string * clipPluckSpacing, string });
    }
  }
  return plucks;
}

/** Crossfade of every drone clip, seconds. */
export const droneCrossfade = 2.5;

/** Samples faded in and out at each end of a drone clip of `length` samples: 2.5 s, or a third of the clip when shorter. */
export function crossfadeSamples(length: number, sampleRate: number): number {
  return Math.min(Math.floor(droneCrossfade * sampleRate), Math.floor(length / 3));
}

/** Fades a clip's ends in place: sample i from the start and sample i from the end are multiplied by i / E. */
export function fadeClipEnds(samples: Float32Array, sampleRate: number): void {
  const fade = crossfadeSamples(samples.length, sampleRate);
  for (let index = 0; index < fade; index += 1) {
    const gain = index / fade;
    samples[index]! *= gain;
    samples[samples.length - 1 - index]! *= gain;
  }
}

/**
 * The playback rate that moves a recording tuned to `root` to the wanted Sa
 * (with fine tuning in cents), folded by octaves into [1/√2, √2] so the
 * recording is never stretched by more than half an octave.
 */
export function recordingRate(wanted: number, root: number, cents: number): number {
  let rate = (wanted * 2 ** (cents / 1200)) / root;
  while (rate > Math.SQRT2) {
    rate /= 2;
  }
  while (rate < Math.SQRT1_2) {
    rate *= 2;
  }
  return rate;
}
