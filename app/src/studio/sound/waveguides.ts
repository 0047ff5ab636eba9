// The string and flute models of the instrument voices: each computes a
// note's waveform sample by sample into a buffer that the voice then plays at
// a corrected rate. The `...Tuning` functions decide the loop lengths and that
// rate: they count the delay of the filters inside each loop, so the note
// sounds at the frequency asked for and not a few cents off.

import type { RandomSource } from "./random";
import { averagerAdvance, dcBlockerDelay, loopFrequency, onePoleDelay, heardPeriod } from "./tuning";

/** A loop-based model's size and the rate at which its buffer must play to sound at the note's frequency. */
export interface LoopTuning {
  /** Loop length in samples (the bowed model's two lines together). */
  length: number;
  /** Playback rate that turns the loop's own pitch into the note's. */
  rate: number;
}

/** The bowed model's two delay lines and its rate. */
export interface BowedTuning extends LoopTuning {
  /** Samples on the nut side of the bow. */
  nut: number;
  /** Samples on the bridge side of the bow. */
  bridge: number;
}

/**
 * The plucked string's loop for frequency f at sample rate sr: its filter
 * advances the recirculation by 1 − bright samples (half a sample for the
 * veena), which the loop length makes up for; the rate then corrects the
 * rest of the rounding.
 */
export function pluckedTuning(frequency: number, sampleRate: number, bright: number): LoopTuning {
  const length = Math.max(2, Math.round(sampleRate / frequency + (1 - bright)));
  const rings = loopFrequency(sampleRate, (w) => length - averagerAdvance(bright, w));
  return { length, rate: frequency / rings };
}

/**
 * A loop of noise holds each harmonic at a random strength, and now and then
 * its fundamental is all but empty: the string then sounds an octave or a
 * twelfth up. Raises the loop's first harmonic, in its own phase, to the
 * strength of an average harmonic when it is weaker, and keeps the loop
 * within ±1. The other harmonics, and so the noise's colour, stay as drawn.
 */
function fundamentalAtLeastAverage(loop: Float64Array): void {
  const length = loop.length;
  if (length < 3) {
    return;
  }
  let mean = 0;
  for (const value of loop) {
    mean += value / length;
  }
  let re = 0;
  let im = 0;
  let energy = 0;
  for (let index = 0; index < length; index += 1) {
    const angle = (2 * Math.PI * index) / length;
    re += loop[index]! * Math.cos(angle);
    im -= loop[index]! * Math.sin(angle);
    energy += (loop[index]! - mean) ** 2;
  }
  // By Parseval, the L − 1 harmonics share L times the loop's energy about its mean.
  const average = Math.sqrt((length * energy) / (length - 1));
  const first = Math.hypot(re, im);
  if (first >= average) {
    return;
  }
  const phase = Math.atan2(im, re);
  const added = (2 * (average - first)) / length;
  let peak = 0;
  for (let index = 0; index < length; index += 1) {
    loop[index]! += added * Math.cos((2 * Math.PI * index) / length + phase);
    peak = Math.max(peak, Math.abs(loop[index]!));
  }
  if (peak > 1) {
    for (let index = 0; index < length; index += 1) {
      loop[index]! /= peak;
    }
  }
}

/**
 * Karplus–Strong: a loop of `length` samples filled with uniform noise in
 * [−1, 1), its fundamental made at least as strong as an average harmonic;
 * each output sample is the loop's current value, which is then replaced by
 * decay · (bright · itself + (1 − bright) · the next value).
 */
export function karplusStrongWave(
  length: number,
  samples: number,
  decay: number,
  bright: number,
  random: RandomSource,
): Float32Array {
  const loop = new Float64Array(length);
  for (let index = 0; index < length; index += 1) {
    loop[index] = 2 * random() - 1;
  }
  fundamentalAtLeastAverage(loop);
  const out = new Float32Array(samples);
  let position = 0;
  for (let index = 0; index < samples; index += 1) {
    const next = position + 1 === length ? 0 : position + 1;
    const value = loop[position]!;
    out[index] = value;
    loop[position] = decay * (bright * value + (1 - bright) * loop[next]!);
    position = next;
  }
  return out;
}

/** Pole of the bowed string's loss filter. */
const bowedLossPole = 0.5;

/**
 * The bowed string's two lines for frequency f: s = max(4, sr / f − 4)
 * samples split 70 / 30 at the bow; the rate counts the loss filter's delay
 * in the loop besides the two lines.
 */
export function bowedTuning(frequency: number, sampleRate: number): BowedTuning {
  const span = Math.max(4, sampleRate / frequency - 4);
  const nut = Math.max(1, Math.round(0.7 * span));
  const bridge = Math.max(1, Math.round(0.3 * span));
  const rings = loopFrequency(sampleRate, (w) => nut + bridge + onePoleDelay(bowedLossPole, w));
  return { length: nut + bridge, nut, bridge, rate: frequency / rings };
}

/** Bow and loop settings of the bowed model. */
export interface BowParams {
  /** Bow velocity. */
  velocity: number;
  /** Slope of the friction curve. */
  slope: number;
  /** Gain of the loop's loss filter. */
  loopGain: number;
}

/** Scales a buffer so its largest magnitude is `peak`; leaves a near-silent buffer alone. */
export function normalisePeak(samples: Float32Array, peak: number): void {
  let largest = 0;
  for (const value of samples) {
    largest = Math.max(largest, Math.abs(value));
  }
  if (largest <= 0.0001) {
    return;
  }
  const scale = peak / largest;
  for (let index = 0; index < samples.length; index += 1) {
    samples[index]! *= scale;
  }
}

/** A linear rise over the first `rise` samples and fall to 0 over the last `fall`, at sample `index` of `length`. */
function trapezoid(index: number, length: number, rise: number, fall: number): number {
  let value = 1;
  if (rise > 0 && index < rise) {
    value = index / rise;
  }
  if (fall > 0 && index >= length - fall) {
    value = Math.min(value, (length - 1 - index) / fall);
  }
  return Math.max(0, value);
}

/**
 * A bowed string: two delay lines meeting at the bow, each end of the string
 * reflecting with a change of sign (the far end through a one-pole loss
 * filter and the loop gain), a friction curve at the bow, and a bow pressure
 * envelope that rises over 30 ms and falls over the last 40 ms. Normalised to
 * a peak of 0.9.
 */
export function bowedStringWave(tuning: BowedTuning, samples: number, sampleRate: number, bow: BowParams): Float32Array {
  const nutLine = new Float64Array(tuning.nut);
  const bridgeLine = new Float64Array(tuning.bridge);
  const rise = Math.round(0.03 * sampleRate);
  const fall = Math.round(0.04 * sampleRate);
  const out = new Float32Array(samples);
  let nutAt = 0;
  let bridgeAt = 0;
  let lowpass = 0;
  for (let index = 0; index < samples; index += 1) {
    const fromNut = nutLine[nutAt]!;
    lowpass = (1 - bowedLossPole) * fromNut + bowedLossPole * lowpass;
    // Both ends invert: with one inversion the loop would need two round
    // trips to repeat and ring an octave low on odd harmonics only.
    const nutReflection = -bow.loopGain * lowpass;
    const bridgeReflection = -bridgeLine[bridgeAt]!;
    const delta = bow.velocity * trapezoid(index, samples, rise, fall) - (nutReflection + bridgeReflection);
    const friction = Math.min(1, (Math.abs((delta + 0.001) * bow.slope) + 0.75) ** -4);
    const force = delta * friction;
    bridgeLine[bridgeAt] = nutReflection + force;
    nutLine[nutAt] = bridgeReflection + force;
    nutAt = nutAt + 1 === tuning.nut ? 0 : nutAt + 1;
    bridgeAt = bridgeAt + 1 === tuning.bridge ? 0 : bridgeAt + 1;
    out[index] = fromNut;
  }
  normalisePeak(out, 0.9);
  return out;
}

/** DC blocker coefficient of the flute's bore. */
const fluteDcPole = 0.995;

/**
 * The flute's bore for frequency f: round(sr / f) samples. The rate here is a
 * first estimate that counts the bore's low-pass and DC blocker; the jet
 * pulls the pitch further, so the voice settles the rate on the rendered
 * wave (`settledRate`).
 */
export function fluteTuning(frequency: number, sampleRate: number, pole: number): LoopTuning {
  const length = Math.max(2, Math.round(sampleRate / frequency));
  const bore = loopFrequency(sampleRate, (w) => length + onePoleDelay(pole, w) + dcBlockerDelay(fluteDcPole, w));
  return { length, rate: frequency / bore };
}

/** Breath and jet settings of the flute model. */
export interface FluteParams {
  /** Breath strength, 0..1. */
  breath: number;
  /** Jet delay as a fraction of the bore. */
  jet: number;
  /** Pole of the bore's low-pass. */
  pole: number;
}

/**
 * The pressure at the jet for a breath strength of 0..1: 1.1 to 1.3. The
 * cubic jet sustains the bore only where its slope is steep, above a
 * pressure of about 1; below that the bore's reflections lose more than the
 * jet gives and the flute only hisses faintly over a DC step.
 */
export function jetPressure(breath: number): number {
  return 1.1 + 0.2 * breath;
}

/**
 * How quickly the jet follows the bore, as a multiple of the note's
 * frequency. A jet delayed by half the bore drives every odd mode of the
 * bore in phase, the third as hard as the first, and the bore's own low-pass
 * barely tells them apart at low notes; so a breath's noise could leave a
 * note sounding a twelfth up, or a mix of the two. A jet is deflected less
 * and less by faster flow at the mouth hole: a low-pass at twice the note's
 * frequency on the bore's pull on the jet keeps the full drive on the
 * fundamental and leaves the third mode too little to grow, at any pitch and
 * sample rate. The breath and its noise reach the jet unfiltered, so the
 * flute breathes as before.
 */
const jetCornerHarmonic = 2;

/** The pole of the bore's pull on the jet, and the jet line's length, for a bore of `boreLength` samples and jet fraction j. */
function jetPath(boreLength: number, fraction: number): { pole: number; length: number } {
  const fundamental = (2 * Math.PI) / boreLength;
  const pole = Math.exp(-jetCornerHarmonic * fundamental);
  // The low-pass delays the pull too: the line is shorter by as much, so the
  // whole delay stays the fraction of the bore that drives the fundamental.
  const length = Math.max(1, Math.round(boreLength * fraction - onePoleDelay(pole, fundamental)));
  return { pole, length };
}

/**
 * A flute: a bore line and a jet line; breath with 2 % noise rising over
 * 50 ms and falling over the last 60 ms; the bore's output low-passed and
 * DC-blocked, fed back into the bore (+0.5) and, low-passed again
 * (`jetPath`), into the jet (−0.5) with the breath; the jet's output through
 * the cubic jet curve into the bore. Normalised to a peak of 0.9.
 */
export function fluteWave(
  boreLength: number,
  samples: number,
  sampleRate: number,
  flute: FluteParams,
  random: RandomSource,
): Float32Array {
  const { pole: jetPole, length: jetLength } = jetPath(boreLength, flute.jet);
  const bore = new Float64Array(boreLength);
  const jet = new Float64Array(jetLength);
  const rise = Math.round(0.05 * sampleRate);
  const fall = Math.round(0.06 * sampleRate);
  const pressure = jetPressure(flute.breath);
  const out = new Float32Array(samples);
  let boreAt = 0;
  let jetAt = 0;
  let lowpass = 0;
  let lastLowpass = 0;
  let blocked = 0;
  let pull = 0;
  for (let index = 0; index < samples; index += 1) {
    let breath = pressure * trapezoid(index, samples, rise, fall);
    breath += breath * 0.02 * (2 * random() - 1);
    const fromBore = bore[boreAt]!;
    lowpass = (1 - flute.pole) * fromBore + flute.pole * lowpass;
    blocked = lowpass - lastLowpass + fluteDcPole * blocked;
    lastLowpass = lowpass;
    const fromJet = jet[jetAt]!;
    pull = (1 - jetPole) * -0.5 * blocked + jetPole * pull;
    jet[jetAt] = breath + pull;
    const curve = Math.max(-1, Math.min(1, fromJet * (fromJet * fromJet - 1)));
    bore[boreAt] = curve + 0.5 * blocked;
    boreAt = boreAt + 1 === boreLength ? 0 : boreAt + 1;
    jetAt = jetAt + 1 === jetLength ? 0 : jetAt + 1;
    out[index] = 0.3 * fromBore;
  }
  normalisePeak(out, 0.9);
  return out;
}

/**
 * The rate at which a self-oscillating wave (bowed or blown) sounds at
 * `frequency`: its friction or jet pulls the period a fraction of a sample
 * away from what the loop's filters alone give, and the pitch drifts while
 * it settles, so the period is read off the wave over the stretch that is
 * heard, samples from..to (the note's written length after its attack).
 * Falls back to the first estimate when the stretch is too short to measure.
 */
export function settledRate(wave: Float32Array, sampleRate: number, frequency: number, estimate: number, from: number, to: number): number {
  const expected = (estimate * sampleRate) / frequency;
  const period = heardPeriod(wave, from, to, expected);
  return period === undefined ? estimate : (frequency * period) / sampleRate;
}
