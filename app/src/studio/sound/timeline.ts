// The event timeline: the one sequence of timed notes that every player and
// score exporter of the studio starts from. Pure.

import { ragaByName, swaraSemitone, type GamakaSymbolText, type NotationBlock, type NotationItem } from "../notation";

/** One sounding note or one rest of a timeline. */
export interface NoteEvent {
  /** Semitones above the block's Sa, 12 per octave; null for a rest or an unknown swara. */
  semi: number | null;
  /** Positive length in beats; a plain swara at speed n lasts 1 / 2^n beats. */
  beats: number;
  /** The syllable a "Sa:" line attached to the swara. */
  lyric?: string;
  /** The swara's gamaka symbol. */
  gamaka?: GamakaSymbolText;
}

/** A block's notes in order, with its tempo. */
export interface EventTimeline {
  events: NoteEvent[];
  /** Whole beats per minute, 20..400. */
  bpm: number;
}

/** Default tempo when the block gives none. */
export const defaultBpm = 80;

/**
 * The tempo of a `tempo` header: its leading whole number (optional sign,
 * then digits; "96 bpm" reads 96), 80 when there is none or it is 0,
 * clamped to 20..400.
 */
export function tempoBpm(value: string | undefined): number {
  const digits = /^[+-]?\d+/.exec((value ?? "").trim());
  const read = digits === null ? 0 : Number(digits[0]);
  return Math.min(400, Math.max(20, read === 0 ? defaultBpm : read));
}

/**
 * Builds the timeline of a block, or of the given run of its items: one event
 * per swara (a rest for an unknown one), extenders lengthening the last event
 * (a rest when none came yet), sections, sangati headings, konnakkol lines and
 * bars adding nothing. Reads nothing but the block and changes nothing.
 */
export function buildEventTimeline(block: NotationBlock, items: readonly NotationItem[] = block.items): EventTimeline {
  const raga = ragaByName(block.meta.raga);
  const events: NoteEvent[] = [];
  for (const item of items) {
    if (item.kind !== "row") {
      continue;
    }
    for (const cell of item.cols) {
      if (cell.kind !== "note") {
        continue;
      }
      const unit = 1 / 2 ** (cell.speed ?? 0);
      if (cell.dur) {
        const length = cell.text === ";" ? 2 * unit : unit;
        const last = events[events.length - 1];
        if (last === undefined) {
          events.push({ semi: null, beats: length });
        } else {
          last.beats += length;
        }
        continue;
      }
      const semitone = swaraSemitone(cell.text, block.meta, raga);
      const event: NoteEvent = { semi: semitone === undefined ? null : semitone + 12 * (cell.octave ?? 0), beats: unit };
      if (cell.lyric !== undefined) {
        event.lyric = cell.lyric;
      }
      if (cell.gamaka !== undefined) {
        event.gamaka = cell.gamaka;
      }
      events.push(event);
    }
  }
  return { events, bpm: tempoBpm(block.meta.tempo) };
}
