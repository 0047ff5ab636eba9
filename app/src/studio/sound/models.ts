// One note of a waveform-model voice, computed sample by sample: the buffer,
// the sample rate it is written at, and the playback rate at which it sounds
// at the note's frequency. Everything here is pure; the voice's nodes play
// the result (voice-nodes.ts).

import type { RandomSource } from "./random";
import type { InstrumentVoice } from "./voices";
import {
  bowedStringWave, bowedTuning, fluteTuning, fluteWave, karplusStrongWave, pluckedTuning, settledRate,
} from "./waveguides";

/** A note's waveform and how to play it. */
export interface ModelNote {
  samples: Float32Array;
  /** Sample rate of `samples`, Hz. */
  sampleRate: number;
  /** Playback rate that makes the buffer sound at the note's frequency. */
  rate: number;
}

/**
 * The range of loop periods, in samples, in which the self-oscillating models
 * speak steadily: a bowed loop much shorter than 24 samples loses more in
 * its loss filter than the bow restores, and a flute bore much longer than
 * 480 samples lets its jet hop between modes. Notes outside are modelled at
 * a sample rate that brings the period into range; the platform resamples.
 */
const steadyPeriods = { bowed: { shortest: 24, longest: Infinity }, flute: { shortest: 4, longest: 480 } } as const;

/** Sample rates a buffer may have. */
const bufferRates = { lowest: 8000, highest: 96000 } as const;

/** The rate at which to model a note of frequency f: the context's, moved just enough to keep the period in range. */
function modelRate(frequency: number, contextRate: number, periods: { shortest: number; longest: number }): number {
  const rate = Math.min(Math.max(contextRate, periods.shortest * frequency), periods.longest * frequency);
  return Math.round(Math.min(bufferRates.highest, Math.max(bufferRates.lowest, rate)));
}

/**
 * The wave from its first sound on. A waveguide is silent until its first
 * wave has travelled a line (the bowed string's nut side, the flute's jet and
 * bore), up to a few milliseconds at low notes; the note must sound from its
 * start time, so the buffer begins where the sound does.
 */
function fromFirstSound(samples: Float32Array): Float32Array {
  const first = samples.findIndex((value) => value !== 0);
  return first <= 0 ? samples : samples.subarray(first);
}

/** Where the heard stretch of a model's buffer begins: after its excitation rises, at most a quarter in. */
function heardFrom(rise: number, sampleRate: number, samples: Float32Array): number {
  return Math.min(Math.round(rise * sampleRate), samples.length >> 2);
}

/** Where it ends: at the note's written length, or earlier when the excitation already falls there. */
function heardTo(duration: number, sampleRate: number, samples: Float32Array): number {
  return Math.min(Math.round(duration * sampleRate), samples.length - Math.round(0.06 * sampleRate));
}

/**
 * Computes a note of a model voice ("ks", "bowed" or "flute") of frequency f
 * and written length d at the context's sample rate. The buffer is 1.35 times
 * longer than the note needs (room for pitch curves that raise the rate):
 * d + 0.4 s for the plucked string, d + 0.12 s for the others. The plucked
 * and blown models draw their noise from `random`.
 */
export function modelNote(
  voice: InstrumentVoice & { model: "ks" | "bowed" | "flute" },
  frequency: number,
  duration: number,
  contextRate: number,
  random: RandomSource,
): ModelNote {
  switch (voice.model) {
    case "ks": {
      const bright = voice.ksBright ?? 0.5;
      const tuning = pluckedTuning(frequency, contextRate, bright);
      const length = Math.max(1, Math.ceil((duration + 0.4) * contextRate * 1.35));
      const samples = karplusStrongWave(tuning.length, length, voice.ksDecay ?? 0.996, bright, random);
      return { samples, sampleRate: contextRate, rate: tuning.rate };
    }
    case "bowed": {
      const sampleRate = modelRate(frequency, contextRate, steadyPeriods.bowed);
      const tuning = bowedTuning(frequency, sampleRate);
      const length = Math.max(1, Math.ceil((duration + 0.12) * sampleRate * 1.35));
      const samples = bowedStringWave(tuning, length, sampleRate, {
        velocity: voice.bowVel ?? 0.5, slope: voice.bowSlope ?? 3, loopGain: voice.bowLoop ?? 0.99,
      });
      const rate = settledRate(samples, sampleRate, frequency, tuning.rate, heardFrom(0.03, sampleRate, samples), heardTo(duration, sampleRate, samples));
      return { samples: fromFirstSound(samples), sampleRate, rate };
    }
    case "flute": {
      const sampleRate = modelRate(frequency, contextRate, steadyPeriods.flute);
      const pole = voice.fPole ?? 0.6;
      const tuning = fluteTuning(frequency, sampleRate, pole);
      const length = Math.max(1, Math.ceil((duration + 0.12) * sampleRate * 1.35));
      const samples = fluteWave(tuning.length, length, sampleRate, {
        breath: voice.fBreath ?? 0.65, jet: voice.fJet ?? 0.5, pole,
      }, random);
      const rate = settledRate(samples, sampleRate, frequency, tuning.rate, heardFrom(0.05, sampleRate, samples), heardTo(duration, sampleRate, samples));
      return { samples: fromFirstSound(samples), sampleRate, rate };
    }
  }
}
