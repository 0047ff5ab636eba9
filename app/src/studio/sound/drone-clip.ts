// The synthesised drone clip: the preset's strings plucked in turn over the
// whole clip, each pluck under its own swell and decay, optionally with
// metronome clicks on the tala's beats, and faded at both ends so that
// copies laid 2.5 s over one another join without a seam. Mixed here sample
// by sample (the gains follow the same exponential ramps an audio graph
// would), so the same settings always give the same clip.

import { angaStarts, cycleBeats } from "./angas";
import { dronePluckTimes, dronePreset, droneStrings, fadeClipEnds, pluckString } from "./tanpura";

/** Sample rate of the synthesised drone, Hz. */
export const droneSampleRate = 44_100;

/** What a synthesised drone clip is made of. */
export interface DroneClipRequest {
  /** Sa, Hz (the reference already applied). */
  sa: number;
  /** Preset id; "Pa" when unknown. */
  preset: string;
  /** Fine tuning, cents. */
  cents: number;
  /** Clip length, seconds. */
  seconds: number;
  /** Volume 0..1. */
  volume: number;
  /** Anga lengths of the metronome's tala; no clicks when absent or empty. */
  angas?: readonly number[];
  /** Metronome tempo, beats per minute. */
  bpm?: number;
}

/** Value at time t of a gain ramping exponentially from v0 at t0 to v1 at t1. */
function exponentialRamp(v0: number, v1: number, t0: number, t1: number, t: number): number {
  return v0 * (v1 / v0) ** ((t - t0) / (t1 - t0));
}

/** A pluck's gain, t seconds after it starts: 0.0001 → 0.5 by 0.02 s → 0.0001 by 3.05 s, then held until the pluck stops at 3.15 s. */
function pluckGain(t: number): number {
  if (t < 0.02) {
    return exponentialRamp(0.0001, 0.5, 0, 0.02, t);
  }
  return t < 3.05 ? exponentialRamp(0.5, 0.0001, 0.02, 3.05, t) : 0.0001;
}

/** Seconds a pluck sounds before its source stops. */
const pluckLength = 3.15;

/** A pluck of `frequency` under its gain envelope and the master gain, as long as its source plays. */
function envelopedPluck(frequency: number, master: number): Float32Array {
  const pluck = pluckString(droneSampleRate, frequency, 3.2, Math.round(frequency));
  const out = new Float32Array(Math.min(pluck.length, Math.ceil(pluckLength * droneSampleRate)));
  for (let index = 0; index < out.length; index += 1) {
    out[index] = pluck[index]! * pluckGain(index / droneSampleRate) * master;
  }
  return out;
}

/** Adds every pluck of the clip into `out`; each distinct string is synthesised once. */
function addPlucks(out: Float32Array, strings: readonly number[], seconds: number, master: number): void {
  const plucks = new Map<number, Float32Array>();
  for (const { at, string } of dronePluckTimes(strings.length, seconds)) {
    const frequency = strings[string]!;
    let pluck = plucks.get(frequency);
    if (pluck === undefined) {
      pluck = envelopedPluck(frequency, master);
      plucks.set(frequency, pluck);
    }
    const start = Math.round(at * droneSampleRate);
    const length = Math.min(pluck.length, out.length - start);
    for (let offset = 0; offset < length; offset += 1) {
      out[start + offset]! += pluck[offset]!;
    }
  }
}

/** One period of a band-limited square wave of `frequency`, peak 1, as a function of time. */
function squareWave(frequency: number): (t: number) => number {
  const harmonics: number[] = [];
  for (let k = 1; k * frequency < droneSampleRate / 2; k += 2) {
    harmonics.push(k);
  }
  const raw = (t: number): number => harmonics.reduce((sum, k) => sum + Math.sin(2 * Math.PI * k * frequency * t) / k, 0);
  let peak = 0;
  for (let index = 0; index < droneSampleRate / frequency; index += 1) {
    peak = Math.max(peak, Math.abs(raw(index / droneSampleRate)));
  }
  return (t) => raw(t) / peak;
}

/** The beats of the metronome: beat k at 0.05 + k · 60 / bpm while before seconds − 0.05, with its place in the tala. */
export function droneClickTimes(angas: readonly number[], bpm: number, seconds: number): { at: number; kind: 0 | 1 | 2 }[] {
  const cycle = cycleBeats(angas);
  if (cycle <= 0 || !(bpm > 0)) {
    return [];
  }
  const starts = angaStarts(angas);
  const beat = 60 / bpm;
  const clicks: { at: number; kind: 0 | 1 | 2 }[] = [];
  for (let k = 0; 0.05 + k * beat < seconds - 0.05; k += 1) {
    const position = k % cycle;
    clicks.push({ at: 0.05 + k * beat, kind: position === 0 ? 2 : starts.has(position) ? 1 : 0 });
  }
  return clicks;
}

/** Pitch of the click of each kind: the sam, an anga's first beat, any other beat (Hz). */
const clickPitch = [700, 1000, 1400] as const;

/** A click of `kind` at volume: a square wave under a 4-ms rise and a fall to 70 ms, stopping at 80 ms. */
function click(kind: 0 | 1 | 2, volume: number): Float32Array {
  const top = (kind === 0 ? 0.12 : 0.22) * volume;
  const wave = squareWave(clickPitch[kind]);
  const out = new Float32Array(Math.round(0.08 * droneSampleRate));
  for (let index = 0; index < out.length; index += 1) {
    const t = index / droneSampleRate;
    const gain = t < 0.004 ? exponentialRamp(0.0001, top, 0, 0.004, t) : t < 0.07 ? exponentialRamp(top, 0.0001, 0.004, 0.07, t) : 0.0001;
    out[index] = wave(t) * gain;
  }
  return out;
}

/** Adds the metronome's clicks, straight over the plucks. */
function addClicks(out: Float32Array, angas: readonly number[], bpm: number, seconds: number, volume: number): void {
  if (0.22 * volume <= 0.0001) {
    return;
  }
  const clicks = ([0, 1, 2] as const).map((kind) => click(kind, volume));
  for (const { at, kind } of droneClickTimes(angas, bpm, seconds)) {
    const sound = clicks[kind]!;
    const start = Math.round(at * droneSampleRate);
    const length = Math.min(sound.length, out.length - start);
    for (let offset = 0; offset < length; offset += 1) {
      out[start + offset]! += sound[offset]!;
    }
  }
}

/**
 * The samples of a synthesised drone clip at 44,100 Hz: the preset's strings
 * over Sa · 2^(cents / 1200), each plucked in turn every 0.92 s through a
 * master gain of 0.6 · volume, the metronome's clicks (when angas and a bpm
 * are given) straight over them, both ends faded over 2.5 s (a third of a
 * shorter clip).
 */
export function droneClipSamples(request: DroneClipRequest): Float32Array {
  const volume = Math.min(1, Math.max(0, request.volume));
  const sa = request.sa * 2 ** (request.cents / 1200);
  const strings = droneStrings(sa, dronePreset(request.preset).semi);
  const out = new Float32Array(Math.max(1, Math.ceil(request.seconds * droneSampleRate)));
  addPlucks(out, strings, request.seconds, 0.6 * volume);
  if (request.angas !== undefined && request.angas.length > 0 && request.bpm !== undefined) {
    addClicks(out, request.angas, request.bpm, request.seconds, volume);
  }
  fadeClipEnds(out, droneSampleRate);
  return out;
}
