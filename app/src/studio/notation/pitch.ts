// Pitch look-ups: the semitone of a swara, the frequency of Sa, a raga's
// swaras, and the Western names of the grid's Western line. Every part of the
// studio turns notation into pitches through these, so they agree everywhere.

import { isHindustani } from "./header";
import type { CarnaticRaga } from "./ragas";
import type { NotationMeta } from "./types";

/** Carnatic swara -> semitones above Sa. R3/G2, R2/G1, D3/N2 and D2/N1 share a pitch. */
export const swaraSemitones: ReadonlyMap<string, number> = new Map([
  ["S", 0], ["R1", 1], ["R2", 2], ["R3", 3], ["G1", 2], ["G2", 3], ["G3", 4], ["M1", 5], ["M2", 6],
  ["P", 7], ["D1", 8], ["D2", 9], ["D3", 10], ["N1", 9], ["N2", 10], ["N3", 11],
]);

/** Bare swara letter -> the variant it means when the raga does not say. */
export const defaultSwaraVariants: ReadonlyMap<string, string> = new Map([
  ["S", "S"], ["R", "R2"], ["G", "G3"], ["M", "M1"], ["P", "P"], ["D", "D2"], ["N", "N3"],
]);

/** Hindustani swara -> semitones above Sa (lower case komal, "M" tivra). */
export const hindustaniSemitones: ReadonlyMap<string, number> = new Map([
  ["S", 0], ["r", 1], ["R", 2], ["g", 3], ["G", 4], ["m", 5], ["M", 6], ["P", 7], ["d", 8], ["D", 9], ["n", 10], ["N", 11],
]);

/** Note name, lower case -> pitch class. */
export const noteNames: ReadonlyMap<string, number> = new Map([
  ["c", 0], ["c#", 1], ["db", 1], ["d", 2], ["d#", 3], ["eb", 3], ["e", 4], ["f", 5], ["f#", 6],
  ["gb", 6], ["g", 7], ["g#", 8], ["ab", 8], ["a", 9], ["a#", 10], ["bb", 10], ["b", 11],
]);

/** Pitch class -> Western display name. */
export const westernNoteNames: readonly string[] = [
  "C", "C♯", "D", "D♯", "E", "F", "F♯", "G", "G♯", "A", "A♯", "B",
];

/** One trailing "+" or "-" removed: how a raga row's entries name their swara. */
function bareEntry(entry: string): string {
  return entry.endsWith("+") || entry.endsWith("-") ? entry.slice(0, -1) : entry;
}

/**
 * The swara a text names under a raga: "S", "P" and texts ending in a digit
 * unchanged; a bare letter becomes the raga's variant of it (arohanam first,
 * then avarohanam), else the default variant; any other text stays as it is.
 */
export function resolveSwara(text: string, raga: CarnaticRaga | undefined): string {
  if (text === "S" || text === "P" || /\d$/.test(text)) {
    return text;
  }
  if (raga !== undefined && text.length === 1) {
    for (const entry of [...raga.arohanam, ...raga.avarohanam]) {
      const swara = bareEntry(entry);
      if (swara.startsWith(text) && /\d/.test(swara)) {
        return swara;
      }
    }
  }
  return defaultSwaraVariants.get(text) ?? text;
}

/** Semitones above Sa of a swara text in a block, or undefined for a text that names no swara. */
export function swaraSemitone(text: string, meta: NotationMeta, raga: CarnaticRaga | undefined): number | undefined {
  if (isHindustani(meta)) {
    return hindustaniSemitones.get(text);
  }
  return swaraSemitones.get(resolveSwara(text, raga));
}

/**
 * Frequency of Sa from the `sruti` header: a leading decimal number above 0
 * ("261.63", "261.63Hz"), or a note name with an octave ("C4", "A#3", "bb3",
 * blanks ignored) in equal temperament with A4 = 440 Hz; undefined otherwise.
 */
export function srutiHz(meta: NotationMeta): number | undefined {
  const sruti = (meta.sruti ?? "").trim();
  if (sruti === "") {
    return undefined;
  }
  let hz: number;
  if (/^\d/.test(sruti)) {
    hz = Number(/^\d+(?:\.\d*)?/.exec(sruti)?.[0]);
  } else {
    const note = /^([A-Ga-g][#b]?)(-?\d+)$/.exec(sruti.replace(/\s+/g, ""));
    const pitchClass = note?.[1] === undefined ? undefined : noteNames.get(note[1].toLowerCase());
    if (note?.[2] === undefined || pitchClass === undefined) {
      return undefined;
    }
    hz = 440 * 2 ** ((pitchClass + 12 * (Number(note[2]) - 4) - 9) / 12);
  }
  // An absurd octave or number must not become an infinite or zero pitch.
  return Number.isFinite(hz) && hz > 0 ? hz : undefined;
}

/** The raga's swaras: arohanam, avarohanam, then anya, octave marks removed, each once in order of first appearance. */
export function ragaSwaraSet(raga: CarnaticRaga | undefined): string[] {
  if (raga === undefined) {
    return [];
  }
  const set = new Set<string>();
  for (const entry of [...raga.arohanam, ...raga.avarohanam, ...(raga.anya ?? [])]) {
    set.add(bareEntry(entry));
  }
  return [...set];
}

/** Semitone -> the raga's swara at that pitch, the first in `ragaSwaraSet` winning; undefined when empty. */
export function ragaScaleMap(raga: CarnaticRaga | undefined): Map<number, string> | undefined {
  const map = new Map<number, string>();
  for (const swara of ragaSwaraSet(raga)) {
    const semitone = swaraSemitones.get(swara);
    if (semitone !== undefined && !map.has(semitone)) {
      map.set(semitone, swara);
    }
  }
  return map.size > 0 ? map : undefined;
}

/** How the grid's Western line names notes: undefined (off), "relative" (Sa is C) or "absolute" (from `sruti`). */
export function westernMode(meta: NotationMeta): "relative" | "absolute" | undefined {
  const value = (meta.western ?? "").trim().toLowerCase();
  if (value === "" || value === "off" || value === "no" || value === "false" || value === "0") {
    return undefined;
  }
  return value === "relative" ? "relative" : "absolute";
}

/** Pitch class of Sa for the Western line: 0 when relative, else from `sruti` (a frequency's nearest note or a note name), else 0. */
export function saPitchClass(meta: NotationMeta): number {
  if (westernMode(meta) === "relative") {
    return 0;
  }
  const sruti = (meta.sruti ?? "").trim();
  if (/^\d/.test(sruti)) {
    const hz = srutiHz(meta);
    if (hz !== undefined) {
      const nearest = Math.round(69 + 12 * Math.log2(hz / 440));
      return ((nearest % 12) + 12) % 12;
    }
    return 0;
  }
  const lower = sruti.toLowerCase();
  return noteNames.get(lower.slice(0, 2)) ?? noteNames.get(lower.slice(0, 1)) ?? 0;
}
