// The ear-trainer's pure parts: its fixed levels, the scales of every raga
// for the picker (varisai practice offers the same list), the clips of a
// question and of the walk down to Sa, and the draw that brings missed
// swaras back more often.

import {
  carnaticRagaTable, hindustaniRagaTable, hindustaniSemitones, ragaSwaraSet, swaraSemitones, type CarnaticRaga,
  type HindustaniRaga,
} from "../notation";
import type { ScheduledNote } from "../sound/schedule";

/** A fixed set of swaras to be quizzed on. */
export interface SadhakamLevel {
  name: string;
  /** Semitones above Sa. */
  semis: readonly number[];
}

/** The levels, easiest first. */
export const sadhakamLevels: readonly SadhakamLevel[] = [
  { name: "Beginner (S M P)", semis: [0, 5, 7] },
  { name: "Intermediate (+ R G D N)", semis: [0, 2, 4, 5, 7, 9, 11] },
  { name: "Mayamalavagowla (R1 G3 D1 N3)", semis: [0, 1, 4, 5, 7, 8, 11] },
  { name: "All svarasthanas", semis: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11] },
];

/** A raga's scale as a set of semitones. */
export interface ScaleChoice {
  name: string;
  /** Distinct semitones 0..11, ascending. */
  semis: number[];
  raga: CarnaticRaga | HindustaniRaga;
}

/** A scale needs this many distinct semitones to be offered. */
const fewestSemitones = 4;

function distinctSorted(semitones: Iterable<number | undefined>): number[] {
  const set = new Set<number>();
  for (const semitone of semitones) {
    if (semitone !== undefined) {
      set.add(semitone);
    }
  }
  return [...set].sort((a, b) => a - b);
}

let scales: ScaleChoice[] | undefined;

/**
 * Every raga of both tables as a scale: Carnatic ragas by their swara set,
 * Hindustani ones by their aroha and avaroha (marked " (H)"); only scales of
 * at least four distinct semitones, sorted by name. Built once.
 */
export function practiceScales(): readonly ScaleChoice[] {
  if (scales !== undefined) {
    return scales;
  }
  const list: ScaleChoice[] = [];
  for (const [key, raga] of Object.entries(carnaticRagaTable.ragas)) {
    if (key === "_meta") continue;
    const semis = distinctSorted(ragaSwaraSet(raga).map((swara) => swaraSemitones.get(swara)));
    list.push({ name: raga.name || key, semis, raga });
  }
  for (const [key, raga] of Object.entries(hindustaniRagaTable.ragas)) {
    if (key === "_meta") continue;
    const entries = [...raga.aroha, ...raga.avaroha].map((entry) => entry.replace(/[+-]/g, ""));
    const semis = distinctSorted(entries.map((entry) => hindustaniSemitones.get(entry)));
    list.push({ name: `${raga.name || key} (H)`, semis, raga });
  }
  scales = list.filter((choice) => choice.semis.length >= fewestSemitones).sort((a, b) => a.name.localeCompare(b.name));
  return scales;
}

/** A clip of notes and its length in seconds (its last note's end). */
export interface DrillClip {
  notes: ScheduledNote[];
  end: number;
}

/** Volume of the low Sa drone under a clip. */
const droneVolume = 0.3;

function withDrone(notes: ScheduledNote[], sa: number, t0: number, end: number, drone: boolean): ScheduledNote[] {
  return drone ? [...notes, { freq: sa / 2, at: t0, dur: end - t0, vol: droneVolume }] : notes;
}

/**
 * A question: Sa, a gap, then the mystery swara for one `speed`; Sa lasts
 * 0.7 · speed (at most 1.4 s) and the gap 0.6 · speed. With the drone, the
 * low Sa sounds under all of it.
 */
export function questionClip(sa: number, mystery: number, speed: number, drone: boolean, t0: number): DrillClip {
  const gap = 0.6 * speed;
  const saLength = Math.min(1.4, 0.7 * speed);
  const start = t0 + saLength + gap;
  const end = start + speed;
  const notes: ScheduledNote[] = [
    { freq: sa, at: t0, dur: saLength },
    { freq: sa * 2 ** (mystery / 12), at: start, dur: speed },
  ];
  return { notes: withDrone(notes, sa, t0, end, drone), end };
}

/** The walk to Sa: the mystery, the set's semitones below it from high to low, then Sa. */
export function walkSemitones(mystery: number, set: readonly number[]): number[] {
  const below = set.filter((semitone) => semitone < mystery).sort((a, b) => b - a);
  return [mystery, ...below, 0];
}

/**
 * The walk's clip: one note a step (0.28 · speed, at least 0.35 s), the
 * first and the last held 1.6 steps; the drone under it when asked.
 */
export function walkClip(sa: number, mystery: number, set: readonly number[], speed: number, drone: boolean, t0: number): DrillClip {
  const step = Math.max(0.35, 0.28 * speed);
  const semitones = walkSemitones(mystery, set);
  const last = semitones.length - 1;
  const notes = semitones.map((semitone, j): ScheduledNote => ({
    freq: sa * 2 ** (semitone / 12),
    at: t0 + j * step,
    dur: j === 0 || j === last ? 1.6 * step : step,
  }));
  const final = notes[last]!;
  const end = final.at + final.dur;
  return { notes: withDrone(notes, sa, t0, end, drone), end };
}

/** The weight of a swara in the draw: 1, and 2 more for every miss. */
export function drawWeight(misses: number): number {
  return 1 + 2 * misses;
}

/**
 * The next mystery swara: from the set without the present one (unless the
 * set has only one), each weighted by its misses; `random` gives [0, 1).
 */
export function drawMystery(
  set: readonly number[],
  present: number,
  misses: ReadonlyMap<number, number>,
  random: () => number,
): number {
  const candidates = set.length > 1 ? set.filter((semitone) => semitone !== present) : [...set];
  if (candidates.length === 0) {
    return present;
  }
  const weights = candidates.map((semitone) => drawWeight(misses.get(semitone) ?? 0));
  let r = random() * weights.reduce((sum, weight) => sum + weight, 0);
  for (let i = 0; i < candidates.length; i += 1) {
    r -= weights[i]!;
    if (r <= 0) {
      return candidates[i]!;
    }
  }
  return candidates[0]!;
}

/** The speed slider's value in seconds; 1.8 when not a number. */
export function speedFromInput(value: string): number {
  const read = Number.parseFloat(value);
  return Number.isFinite(read) ? read : 1.8;
}
