// The learn-along player's pure rules: the marks A and B, their text, and
// the region of samples a draft transcribes.

/** The marks in seconds of the recording; B is always after A. */
export interface Marks {
  a?: number;
  b?: number;
}

/** Minutes, two-digit seconds and tenths; "–" for a missing mark. */
export function markText(seconds: number | undefined): string {
  if (seconds === undefined) {
    return "–";
  }
  const tenths = Math.floor(seconds * 10 + 1e-6);
  const whole = Math.floor(tenths / 10);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}.${tenths % 10}`;
}

/** The marks line. */
export function marksLine(marks: Marks): string {
  return `A ${markText(marks.a)} · B ${markText(marks.b)}`;
}

/** A set at a position: a B at or before it is removed. */
export function setMarkA(marks: Marks, position: number): Marks {
  return marks.b !== undefined && marks.b <= position ? { a: position } : { ...marks, a: position };
}

/** B set at a position, only when A is set and the position is after it. */
export function setMarkB(marks: Marks, position: number): Marks {
  return marks.a !== undefined && position > marks.a ? { ...marks, b: position } : marks;
}

/** Where a looping player goes at a position: back to A once it reaches B, else nowhere. */
export function loopTarget(marks: Marks, position: number, looping: boolean): number | undefined {
  return looping && marks.a !== undefined && marks.b !== undefined && position >= marks.b ? marks.a : undefined;
}

/** The samples [from, to) of the A–B region at a rate; never empty for a non-empty recording. */
export function regionOf(marks: Marks, length: number, rate: number): { from: number; to: number } {
  const start = marks.a === undefined ? 0 : Math.floor(marks.a * rate);
  const end = marks.b === undefined ? length : Math.floor(marks.b * rate);
  return { from: Math.max(0, Math.min(start, length - 1)), to: Math.min(length, Math.max(start + 1, end)) };
}

/** The follow-along strip's names, by semitone above Sa. */
export const stripNames: readonly string[] = [
  "S", "R₁", "R₂", "G₂", "G₃", "M₁", "M₂", "P", "D₁", "D₂", "N₂", "N₃",
];

/** The swara sung at a position: its semitone class (undefined without a pitch) and the line shown for it. */
export interface SungSwara {
  pitchClass: number | undefined;
  line: string;
}

const noSwara: SungSwara = { pitchClass: undefined, line: "▶ —" };

/**
 * The swara of the pitch track's frame at a position in seconds of the
 * recording (not of the playback, so a slowed player reads the same frame):
 * its class by the nearest semitone above Sa, and one "+" per octave above
 * or "-" per octave below the middle one.
 */
export function sungSwaraAt(f0: readonly number[], hopSec: number, sa: number, position: number): SungSwara {
  const frame = Math.floor(position / hopSec);
  const hz = frame >= 0 && frame < f0.length ? f0[frame]! : 0;
  if (!(hz > 0) || !(sa > 0)) {
    return noSwara;
  }
  const semitone = Math.round(12 * Math.log2(hz / sa));
  const pitchClass = ((semitone % 12) + 12) % 12;
  const octave = Math.floor(semitone / 12);
  const marks = octave > 0 ? "+".repeat(octave) : "-".repeat(-octave);
  return { pitchClass, line: `▶ ${stripNames[pitchClass]!}${marks}` };
}
