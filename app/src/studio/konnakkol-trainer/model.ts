// The konnakkol trainer's pure side: its settings, the phrase of each mode,
// the clips of call and response and of the count-in, and the scoring of a
// recitation against the pulse grid.

import {
  capitaliseFirst, moraOptions, moraSyllables, restToken, seriesOptions, seriesSyllables, solkattuSyllables,
} from "../analysis/rhythm";
import { detectOnsets } from "../analysis/onsets";
import { scoreTiming, type TimingScore } from "../analysis/timing";
import type { TalaChoice } from "../kanakku/model";
import { addModalStroke, clickStroke, softClip, strokeForSyllable } from "../sound/model";

/** The trainer's exercises. */
export type TrainerMode = "syllabary" | "sarvalaghu" | "mora" | "series";

/** The gatis offered. */
export const trainerGatis = [3, 4, 5, 7] as const;
/** The numbers of rounds offered. */
export const trainerRounds = [2, 3, 4] as const;
/** Sample rate of the trainer's clips, Hz. */
export const trainerRate = 44_100;

/** The dialog's settings, read whenever needed. */
export interface TrainerConfig {
  tl: TalaChoice;
  gati: number;
  bpm: number;
  rounds: number;
  mode: TrainerMode;
  angas: number[];
  aksharas: number;
  tokens: string[];
  /** Seconds per pulse. */
  step: number;
}

/** The tempo typed: its whole number (70 when none), kept within 40..160. */
export function trainerBpm(typed: string): number {
  const bpm = Number.parseInt(typed, 10);
  return Number.isFinite(bpm) ? Math.min(160, Math.max(40, bpm)) : 70;
}

/** The phrase of a mode for a cycle of aksharas · gati pulses; mora and series fall back to the syllabary ladder when nothing fits. */
export function trainerPhrase(mode: TrainerMode, aksharas: number, gati: number): string[] {
  const pulses = aksharas * gati;
  if (mode === "mora") {
    const [mora] = moraOptions(pulses);
    if (mora !== undefined) return moraSyllables(mora.phrase, mora.gap);
  } else if (mode === "series") {
    const [series] = seriesOptions(pulses);
    if (series !== undefined) return seriesSyllables(series.start, series.step, series.gap);
  } else if (mode === "sarvalaghu") {
    const tokens: string[] = [];
    while (tokens.length < pulses) tokens.push(...capitaliseFirst(solkattuSyllables(Math.min(8, pulses - tokens.length))));
    return tokens;
  }
  const group = capitaliseFirst(solkattuSyllables(gati));
  return Array.from({ length: aksharas }, () => group).flat();
}

/** The settings from the dialog's values. */
export function trainerConfig(tl: TalaChoice, gati: number, bpmTyped: string, rounds: number, mode: TrainerMode): TrainerConfig {
  const bpm = trainerBpm(bpmTyped);
  const aksharas = tl.angas.reduce((sum, length) => sum + length, 0);
  return {
    tl, gati, bpm, rounds, mode, angas: tl.angas, aksharas, tokens: trainerPhrase(mode, aksharas, gati), step: 60 / bpm / gati,
  };
}

/**
 * Adds tala clicks into a 44.1 kHz buffer from `start` for `duration`
 * seconds, one per beat: the sam loudest, each other anga's first beat
 * next, the rest softest.
 */
export function addTalaClicks(
  buffer: Float32Array, start: number, duration: number, beat: number, angas: readonly number[], tonic: number, gain: number,
): void {
  const beats = angas.reduce((sum, length) => sum + length, 0);
  if (beats === 0 || !(beat > 0)) return;
  const starts = new Set<number>();
  let running = 0;
  for (const length of angas) {
    starts.add(running);
    running += length;
  }
  for (let k = 0; k * beat < duration - 0.05; k += 1) {
    const inCycle = k % beats;
    const hit = clickStroke(inCycle === 0 ? 2 : starts.has(inCycle) ? 1 : 0);
    addModalStroke(buffer, trainerRate, Math.round((start + k * beat) * trainerRate), hit.stroke, tonic, hit.gain * gain, 900 + k);
  }
}

/** A rendered clip and its length in seconds (the lead-in included). */
export interface TrainerClip {
  samples: Float32Array;
  seconds: number;
}

// The speed of each round: the syllabary ladder doubles twice, the other modes stay.
function roundSpeed(mode: TrainerMode, round: number): number {
  return mode === "syllabary" ? [1, 2, 4][Math.min(round, 2)]! : 1;
}

// Spoken strokes of a phrase from `at` seconds, one pulse apart; an initial capital accents.
function addPhrase(buffer: Float32Array, tokens: readonly string[], at: number, pulse: number, tonic: number): void {
  tokens.forEach((token, index) => {
    if (token === restToken) return;
    const hit = strokeForSyllable(token, /^[A-Z]/.test(token));
    addModalStroke(buffer, trainerRate, Math.round((at + index * pulse) * trainerRate), hit.stroke, tonic, hit.gain * 0.7, 40 + index);
  });
}

/** Seconds before the first round after the lead-in. */
const callOpening = 0.4;

/**
 * Call and response after the start-up lead-in: each round the phrase over
 * clicks, then as long again of clicks for the response.
 */
export function callResponseClip(config: TrainerConfig, tonic: number, lead: number): TrainerClip {
  const { tokens, step, gati, angas, mode, rounds } = config;
  let seconds = lead + callOpening;
  for (let round = 0; round < rounds; round += 1) seconds += (2 * tokens.length * step) / roundSpeed(mode, round);
  const samples = new Float32Array(Math.ceil((seconds + 1) * trainerRate));
  let t = lead + callOpening;
  for (let round = 0; round < rounds; round += 1) {
    const pulse = step / roundSpeed(mode, round);
    const length = tokens.length * pulse;
    addTalaClicks(samples, t, 2 * length, pulse * gati, angas, tonic, 0.28);
    addPhrase(samples, tokens, t, pulse, tonic);
    t += 2 * length;
  }
  softClip(samples, 2.5, 0.9);
  return { samples, seconds: seconds + 1 };
}

/** Seconds after the lead-in before the count-in's first click. */
const countInOpening = 0.05;

/** The timing of one recitation: the lead-in, one cycle of count-in, the phrase. */
export interface RecitePlan {
  lead: number;
  countIn: number;
  phrase: number;
  /** Seconds to record from the count-in's hand-over. */
  wait: number;
  /**
   * Seconds from the recording's start to the count-in's hand-over: the
   * student hears the count-in, and recites, that much later in the
   * recording (on a busy machine, the clip's rendering can take a while).
   */
  handOver: number;
}

export function recitePlan(config: TrainerConfig, lead: number): RecitePlan {
  const countIn = config.aksharas * config.step * config.gati;
  const phrase = config.tokens.length * config.step;
  return { lead, countIn, phrase, wait: lead + countIn + phrase + 0.6, handOver: 0 };
}

/** One cycle of clicks after the lead-in, for the student to come in on. */
export function countInClip(config: TrainerConfig, plan: RecitePlan, tonic: number): TrainerClip {
  const seconds = plan.lead + plan.countIn + 0.2;
  const samples = new Float32Array(Math.ceil(seconds * trainerRate));
  addTalaClicks(samples, plan.lead + countInOpening, plan.countIn, config.step * config.gati, config.angas, tonic, 0.5);
  softClip(samples, 2.5, 0.85);
  return { samples, seconds };
}

/** A recitation scored: the score and how many pulses were expected. */
export interface RecitationScore {
  score: TimingScore;
  expected: number;
}

/**
 * Scores a recording (mono at its rate) against the phrase's pulses: onsets
 * before the count-in's end (its clicks, heard through the microphone),
 * counted from the count-in's hand-over, are left out, the rest anchored so
 * that the first falls on the first pulse.
 */
export function scoreRecitation(mono: ArrayLike<number>, rate: number, config: TrainerConfig, plan: RecitePlan): RecitationScore {
  const expected: number[] = [];
  config.tokens.forEach((token, index) => {
    if (token !== restToken) expected.push(index * config.step);
  });
  const begin = plan.handOver + plan.lead + plan.countIn;
  let onsets = detectOnsets(mono, rate).filter((time) => time > begin - 0.15).map((time) => time - begin);
  if (onsets.length > 0 && expected.length > 0) {
    const anchor = expected[0]! - onsets[0]!;
    onsets = onsets.map((time) => time + anchor);
  }
  return { score: scoreTiming(onsets, expected, Math.min(0.12, 0.6 * config.step)), expected: expected.length };
}
