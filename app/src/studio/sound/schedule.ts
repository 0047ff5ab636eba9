// What notes a block turns into: the note list of block playback, of the
// WAV export and of scale playback, and the times at which the grid
// highlights each swara. Pure arithmetic on the event timeline.

import {
  srutiHz, swaraSemitones, type CarnaticRaga, type GamakaSymbolText, type NotationBlock, type NotationItem,
} from "../notation";
import { buildEventTimeline } from "./timeline";

/** One note of a clip. */
export interface ScheduledNote {
  /** Frequency, Hz. */
  freq: number;
  /** Start, seconds from the beginning of the clip. */
  at: number;
  /** Written length, seconds. */
  dur: number;
  gamaka?: GamakaSymbolText;
  /** Gain of this note (1 when absent). */
  vol?: number;
}

/** Sa when neither the caller nor the block's `sruti` gives one, Hz. */
export const defaultSa = 261.63;

/** Silence after the last note of block playback and of the WAV export, seconds. */
export const blockTail = 0.4;

/** The notes of a block laid out for one clip. */
export interface BlockClip {
  notes: ScheduledNote[];
  /** Seconds per beat. */
  spb: number;
  /** Silence before the first event, seconds. */
  lead: number;
  /** Length of the clip: lead, every event, and the tail. */
  total: number;
  /** Sa, Hz. */
  sa: number;
}

/** How to lay out a block. */
export interface BlockClipOptions {
  /** Tempo factor of the grid's slider (default 1; 0 reads as 1). */
  speed?: number;
  /** Sa in Hz; else the block's `sruti`, else 261.63. */
  sa?: number;
  /** The items to play (default: all). */
  items?: readonly NotationItem[];
  /** Silence before the first event, seconds (default 0). */
  lead?: number;
}

/**
 * The notes of a block: its timeline at 60 / (bpm · speed) seconds a beat,
 * each sounding event a note of frequency Sa · 2^(semi / 12) with its
 * gamaka, rests only taking their time; the clip ends 0.4 s after the last
 * event. The list is empty when nothing sounds.
 */
export function blockClip(block: NotationBlock, options: BlockClipOptions = {}): BlockClip {
  const timeline = buildEventTimeline(block, options.items);
  const speed = options.speed === undefined || options.speed === 0 ? 1 : options.speed;
  const spb = 60 / (timeline.bpm * speed);
  const sa = options.sa ?? srutiHz(block.meta) ?? defaultSa;
  const lead = options.lead ?? 0;
  const notes: ScheduledNote[] = [];
  let at = lead;
  for (const event of timeline.events) {
    const dur = event.beats * spb;
    if (event.semi !== null) {
      const note: ScheduledNote = { freq: sa * 2 ** (event.semi / 12), at, dur };
      if (event.gamaka !== undefined) {
        note.gamaka = event.gamaka;
      }
      notes.push(note);
    }
    at += dur;
  }
  return { notes, spb, lead, total: at + blockTail, sa };
}

/** Where the WAV export puts the first event, seconds into the file. */
export const wavExportStart = 0.05;

/**
 * The notes of a block's WAV export: the block at its own tempo and `sruti`
 * (no speed, no percussion), starting 0.05 s into the file.
 */
export function wavExportClip(block: NotationBlock): BlockClip {
  return blockClip(block, { lead: wavExportStart });
}

/** When the grid highlights a swara cell. */
export interface HighlightTime {
  /** Index of the cell among the non-extender note cells of the played items. */
  i: number;
  /** Seconds from the moment the clip was handed over. */
  at: number;
}

/**
 * The highlight schedule of played items at `spb` seconds a beat after a
 * lead-in: every note cell that is not an extender (an unknown swara too)
 * takes the next index at its time; extenders only move time on (";" two
 * units, others one); bars count nothing.
 */
export function noteHighlightTimes(items: readonly NotationItem[], spb: number, lead: number): HighlightTime[] {
  const times: HighlightTime[] = [];
  let at = lead;
  let index = -1;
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
        at += (cell.text === ";" ? 2 : 1) * unit * spb;
        continue;
      }
      index += 1;
      times.push({ i: index, at });
      at += unit * spb;
    }
  }
  return times;
}

/** One note of a raga's scale. */
export interface ScaleNote {
  semitone: number;
  name: string;
}

/** A raga entry without its one trailing octave mark. */
function bareSwara(entry: string): string {
  return entry.endsWith("+") || entry.endsWith("-") ? entry.slice(0, -1) : entry;
}

/**
 * The arohanam then the avarohanam of a raga as notes, the avarohanam's
 * first entry dropped when it repeats the arohanam's last; unknown names
 * skipped; each note after the first moved by octaves to lie within
 * 6 semitones of the one before (exactly 6 stays).
 */
export function scaleNotes(raga: CarnaticRaga | undefined): ScaleNote[] {
  const ascent = (raga?.arohanam ?? []).map(bareSwara);
  let descent = (raga?.avarohanam ?? []).map(bareSwara);
  if (ascent.length > 0 && descent.length > 0 && descent[0] === ascent[ascent.length - 1]) {
    descent = descent.slice(1);
  }
  const notes: ScaleNote[] = [];
  for (const name of [...ascent, ...descent]) {
    let semitone = swaraSemitones.get(name);
    if (semitone === undefined) {
      continue;
    }
    const previous = notes[notes.length - 1];
    if (previous !== undefined) {
      while (semitone - previous.semitone > 6) {
        semitone -= 12;
      }
      while (previous.semitone - semitone > 6) {
        semitone += 12;
      }
    }
    notes.push({ semitone, name });
  }
  return notes;
}

/** Seconds per note of scale playback by default. */
export const scaleNoteSeconds = 0.6;

/** Silence after the last note of scale playback, seconds. */
export const scaleTail = 0.3;

/** A scale laid out for one clip, with the moments to call back. */
export interface ScaleClip {
  notes: ScheduledNote[];
  total: number;
  /** (name, index) at seconds after the clip was handed over; ("", −1) at the end. */
  cues: { name: string; index: number; at: number }[];
}

/** The clip of a scale: note k at lead + k · seconds per note, one note length long, no gamaka. */
export function scaleClip(scale: readonly ScaleNote[], sa: number, lead: number, secondsPerNote = scaleNoteSeconds): ScaleClip {
  const total = lead + scale.length * secondsPerNote + scaleTail;
  const notes = scale.map((note, k) => ({ freq: sa * 2 ** (note.semitone / 12), at: lead + k * secondsPerNote, dur: secondsPerNote }));
  const cues = scale.map((note, k) => ({ name: note.name, index: k, at: lead + k * secondsPerNote }));
  cues.push({ name: "", index: -1, at: total });
  return { notes, total, cues };
}
