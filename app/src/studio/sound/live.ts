// The scheduling arithmetic of live accompaniment: the practice room's drone
// and tala clicks run in the page's own audio output and are scheduled a
// little ahead from a repeating timer. Each tick asks what falls due before
// the look-ahead and moves its state on. Pure.

import { angaStarts, cycleBeats } from "./angas";
import { droneStrings } from "./tanpura";

/** Seconds between plucks of the live drone. */
export const livePluckSpacing = 0.9;
/** How far ahead the live drone schedules, seconds. */
export const liveDroneLookahead = 2.5;
/** How far ahead the clicks schedule, seconds. */
export const liveClickLookahead = 1;

/** The live drone's strings: the preset note an octave below (Ma for "Ma1", else Pa), Sa, Sa, low Sa, over the tuned Sa. */
export function liveDroneStrings(sa: number, firstString: string, cents: number): number[] {
  return droneStrings(sa * 2 ** (cents / 1200), firstString === "Ma1" ? 5 : 7);
}

/** One tick of the live drone: the plucks to schedule and the next rotation's time. */
export function liveDroneTick(
  nextRotation: number,
  now: number,
  stringCount: number,
): { plucks: { at: number; string: number }[]; nextRotation: number } {
  const plucks: { at: number; string: number }[] = [];
  let rotation = nextRotation;
  while (rotation < now + liveDroneLookahead) {
    for (let string = 0; string < stringCount; string += 1) {
      plucks.push({ at: rotation + string * livePluckSpacing, string });
    }
    rotation += stringCount * livePluckSpacing;
  }
  return { plucks, nextRotation: rotation };
}

/** The beat grid of the live clicks. */
export interface ClickGrid {
  /** Seconds per beat: 60 / clamp(bpm, 20, 400), a missing or zero bpm read as 80. */
  beat: number;
  /** Beats per cycle: the sum of the angas, 8 when that is 0. */
  cycle: number;
  /** Beat positions at which an anga begins (none for an empty list). */
  angaStarts: ReadonlySet<number>;
}

/** The grid of a tala's anga lengths at a tempo. */
export function clickGrid(angas: readonly number[], bpm: number | undefined): ClickGrid {
  const tempo = bpm === undefined || bpm === 0 || Number.isNaN(bpm) ? 80 : Math.min(400, Math.max(20, bpm));
  const sum = cycleBeats(angas);
  return { beat: 60 / tempo, cycle: sum === 0 ? 8 : sum, angaStarts: angaStarts(angas) };
}

/** One beat of the live clicks. */
export interface LiveBeat {
  at: number;
  /** Place in the cycle. */
  position: number;
  sam: boolean;
  angaStart: boolean;
  /** Click buffer: 2 the sam, 1 an anga's first beat, 0 any other. */
  kind: 0 | 1 | 2;
}

/** One tick of the clicks: the beats due before now + 1 s, and the next beat's time and count. */
export function liveClickTick(
  grid: ClickGrid,
  next: { at: number; count: number },
  now: number,
): { beats: LiveBeat[]; next: { at: number; count: number } } {
  const beats: LiveBeat[] = [];
  let { at, count } = next;
  while (at < now + liveClickLookahead) {
    const position = count % grid.cycle;
    const sam = position === 0;
    const angaStart = grid.angaStarts.has(position);
    beats.push({ at, position, sam, angaStart, kind: sam ? 2 : angaStart ? 1 : 0 });
    count += 1;
    at += grid.beat;
  }
  return { beats, next: { at, count } };
}
