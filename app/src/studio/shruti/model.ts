// The shruti box's pure parts: the status line of a running drone, the beat
// dots of its metronome, and reading the dialog's number inputs.

import { angaStarts, cycleBeats, type ShrutiState } from "../sound/model";
import { shrutiTexts as text } from "./strings";

/** Durations the dialog offers, minutes (0 plays until stopped). */
export const shrutiDurations = [5, 15, 30, 60, 0] as const;

/**
 * The dialog's status text: empty while stopped; the problem when no clip
 * could be made; "preparing…" until the first copy is sent; then what plays:
 * its duration, and its metronome tala when it has one.
 */
export function shrutiStatusText(status: { playing: boolean; startedAt?: number; problem?: string }, running: Pick<ShrutiState, "minutes" | "tala"> | undefined): string {
  if (!status.playing) {
    return "";
  }
  if (status.problem !== undefined) {
    return status.problem;
  }
  if (status.startedAt === undefined || running === undefined) {
    return text.preparing;
  }
  return text.playing + text.minutes(running.minutes) + (running.tala === "" ? "" : ` · ${running.tala}`);
}

/** The size in pixels of each beat's dot: 13 for the first, 11 for the first of every other anga, 8 for the rest. */
export function beatDotSizes(angas: readonly number[]): number[] {
  const starts = angaStarts(angas);
  return Array.from({ length: cycleBeats(angas) }, (_, beat) => (beat === 0 ? 13 : starts.has(beat) ? 11 : 8));
}

/** The beat of the cycle that is sounding `seconds` after the start at `bpm`. */
export function beatAt(seconds: number, bpm: number, cycle: number): number {
  if (!(cycle > 0) || !(bpm > 0)) {
    return 0;
  }
  return Math.floor(Math.max(0, seconds) / (60 / bpm)) % cycle;
}

/** The bpm of the metronome's field: a whole number, 72 when unreadable, within 20..240. */
export function bpmFromInput(value: string): number {
  const read = Math.trunc(Number.parseFloat(value));
  return Number.isFinite(read) ? Math.min(240, Math.max(20, read)) : 72;
}

/** A frequency choice's value read back: the number, or 261.63 when unreadable. */
export function hzFromInput(value: string): number {
  const read = Number(value);
  return Number.isFinite(read) && read > 0 ? read : 261.63;
}
