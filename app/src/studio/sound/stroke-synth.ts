// Stroke synthesis: a stroke is added into a sample buffer as decaying sine
// modes over the drum's base frequency plus a burst of filtered, seeded
// noise. Computed sample by sample; pure.

import { seededNoise } from "./random";
import type { Stroke } from "./strokes";

const ln1000 = Math.log(1000);

/** Seconds a stroke sounds: its longest t60 (at most 0.9 s) plus 0.05 s. */
export function strokeDuration(stroke: Stroke): number {
  let longest = 0;
  for (const part of stroke) {
    for (const [, , t60] of part.modes) {
      longest = Math.max(longest, t60);
    }
    longest = Math.max(longest, part.noise.t60);
  }
  return Math.min(0.9, longest) + 0.05;
}

/**
 * Adds a stroke into `buffer` from sample `start`, over the drum tonic, at
 * `gain`; its noise restarts from `seed` in every part. Every contribution
 * rises linearly over its first 1.5 ms; modes at or above 0.45 of the sample
 * rate are left out. Nothing is added past the buffer's end.
 */
export function addModalStroke(
  buffer: Float32Array,
  sampleRate: number,
  start: number,
  stroke: Stroke,
  tonic: number,
  gain = 1,
  seed = 1,
): void {
  const length = Math.min(buffer.length - start, Math.ceil(strokeDuration(stroke) * sampleRate));
  if (length <= 0 || start < 0) {
    return;
  }
  const attackSamples = 0.0015 * sampleRate;
  const attack = (j: number): number => Math.min(1, j / attackSamples);
  for (const part of stroke) {
    const base = part.absHz ?? tonic * (part.base ?? 1);
    const partGain = (part.gain ?? 1) * gain;
    // The glide bends every mode of the part alike: its factor is computed once per sample.
    const glide = part.glide;
    const bend = glide === undefined
      ? undefined
      : Float64Array.from({ length }, (_, j) => 2 ** ((glide.semis * Math.exp(-(j / sampleRate) / glide.tau)) / 12));
    for (const [ratio, amplitude, t60] of part.modes) {
      const frequency = base * ratio;
      if (frequency >= 0.45 * sampleRate) {
        continue;
      }
      const decay = Math.exp(-ln1000 / (t60 * sampleRate));
      const step = (2 * Math.PI * frequency) / sampleRate;
      let phase = 0;
      let level = amplitude * partGain;
      for (let j = 0; j < length; j += 1) {
        phase += bend === undefined ? step : step * bend[j]!;
        buffer[start + j]! += Math.sin(phase) * level * attack(j);
        level *= decay;
      }
    }
    const { amp, t60, lp, hp } = part.noise;
    const decay = Math.exp(-ln1000 / (t60 * sampleRate));
    const lowCoefficient = 1 - Math.exp((-2 * Math.PI * lp) / sampleRate);
    const highCoefficient = hp === undefined ? 0 : 1 - Math.exp((-2 * Math.PI * hp) / sampleRate);
    const draw = seededNoise(seed);
    let low = 0;
    let high = 0;
    let level = amp * partGain;
    const noiseLength = Math.min(length, Math.ceil((t60 + 0.02) * sampleRate));
    for (let j = 0; j < noiseLength; j += 1) {
      low += lowCoefficient * (draw() - low);
      let value = low;
      if (hp !== undefined) {
        high += highCoefficient * (value - high);
        value -= high;
      }
      buffer[start + j]! += value * level * attack(j);
      level *= decay;
    }
  }
}

/**
 * Soft-clips a buffer in place: every sample v becomes
 * tanh(v / m · drive) · peak / tanh(drive), m the largest magnitude; a
 * near-silent buffer is left alone.
 */
export function softClip(buffer: Float32Array, drive = 2.5, peak = 0.95): void {
  let largest = 0;
  for (const value of buffer) {
    largest = Math.max(largest, Math.abs(value));
  }
  if (largest < 0.000001) {
    return;
  }
  const scale = peak / Math.tanh(drive);
  for (let index = 0; index < buffer.length; index += 1) {
    buffer[index] = Math.tanh((buffer[index]! / largest) * drive) * scale;
  }
}

/** A stroke alone in a new buffer as long as it sounds, soft-clipped to `peak`. */
export function renderStroke(sampleRate: number, stroke: Stroke, tonic: number, peak = 0.9, seed = 1): Float32Array {
  const buffer = new Float32Array(Math.ceil(strokeDuration(stroke) * sampleRate));
  addModalStroke(buffer, sampleRate, 0, stroke, tonic, 1, seed);
  softClip(buffer, 2.5, peak);
  return buffer;
}
