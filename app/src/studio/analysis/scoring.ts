// Pitch scoring: a performance reduced to its held notes and aligned with
// a reference, note by note, octaves ignored.

import { pitchClassOf, semitoneAboveSa } from "./raga";
import { chromaticSwaraNames } from "./swaras";
import { isSungHz } from "./tonic";

/** How one reference note was sung. */
export interface PitchScoreEntry {
  /** The reference note's semitone above Sa. */
  semi: number;
  /** "ok" on the note, "near" a semitone away, "wrong" further, "missed" not sung. */
  status: "ok" | "near" | "wrong" | "missed";
  /** The sung semitone aligned with it; absent for a missed note. */
  sang?: number;
}

/** The score of a sung sequence against a reference. */
export interface PitchScore {
  /** (ok + 0.5·near) / reference notes; 0 for an empty reference. */
  accuracy: number;
  /** Reference notes sung right ("ok"). */
  matched: number;
  /** Reference notes sung a semitone away. */
  near: number;
  /** Reference notes sung two or more semitones away. */
  wrong: number;
  /** Reference notes not sung. */
  missed: number;
  /** Sung notes left over. */
  extra: number;
  /** One entry per reference note after merging repeats. */
  perRef: PitchScoreEntry[];
}

const heldSeconds = 0.09;
const gapCost = 1.5;
const unreached = 1e9;

/** The list without consecutive repeats. */
export function mergeRepeats(values: readonly number[]): number[] {
  return values.filter((value, i) => i === 0 || value !== values[i - 1]);
}

/** The distance of two semitones as pitch classes: 0..6, octaves not counted. */
export function pitchClassDistance(a: number, b: number): number {
  const d = pitchClassOf(a - b);
  return Math.min(d, 12 - d);
}

/**
 * The held notes of a pitch track: runs of equal semitones above Sa at least
 * 0.09 s long (a gap ends a run), in order, consecutive repeats merged.
 */
export function pitchSequence(f0: readonly number[], sa: number, hopSec = 0.016): number[] {
  const shortest = Math.max(2, Math.round(heldSeconds / hopSec));
  const held: number[] = [];
  let run: number | undefined;
  let length = 0;
  for (let t = 0; t <= f0.length; t += 1) {
    const value = f0[t];
    const semitone = value !== undefined && isSungHz(value) ? semitoneAboveSa(value, sa) : undefined;
    if (semitone !== undefined && semitone === run) {
      length += 1;
      continue;
    }
    if (run !== undefined && length >= shortest) {
      held.push(run);
    }
    run = semitone;
    length = 1;
  }
  return mergeRepeats(held);
}

/**
 * Aligns the sung notes with the reference (repeats merged in both) at the
 * least cost: a substitution costs the pitch-class distance, a missed or an
 * extra note 1.5; on equal cost a match is preferred, then a missed note.
 */
export function scorePitchSequence(reference: readonly number[], sung: readonly number[]): PitchScore {
  const ref = mergeRepeats(reference);
  const got = mergeRepeats(sung);
  const n = ref.length;
  const m = got.length;
  const width = m + 1;
  const cost = new Float64Array((n + 1) * width).fill(unreached);
  // 0 diagonal (match), 1 from above (missed), 2 from the left (extra).
  const move = new Uint8Array((n + 1) * width);
  cost[0] = 0;
  for (let i = 0; i <= n; i += 1) {
    for (let j = 0; j <= m; j += 1) {
      if (i === 0 && j === 0) {
        continue;
      }
      const at = i * width + j;
      if (i > 0 && j > 0) {
        const candidate = cost[at - width - 1]! + pitchClassDistance(ref[i - 1]!, got[j - 1]!);
        if (candidate < cost[at]!) {
          cost[at] = candidate;
          move[at] = 0;
        }
      }
      if (i > 0) {
        const candidate = cost[at - width]! + gapCost;
        if (candidate < cost[at]!) {
          cost[at] = candidate;
          move[at] = 1;
        }
      }
      if (j > 0) {
        const candidate = cost[at - 1]! + gapCost;
        if (candidate < cost[at]!) {
          cost[at] = candidate;
          move[at] = 2;
        }
      }
    }
  }
  const perRef: PitchScoreEntry[] = [];
  let extra = 0;
  for (let i = n, j = m; i > 0 || j > 0; ) {
    const step = move[i * width + j]!;
    if (step === 0) {
      const distance = pitchClassDistance(ref[i - 1]!, got[j - 1]!);
      const status = distance === 0 ? "ok" : distance === 1 ? "near" : "wrong";
      perRef.push({ semi: ref[i - 1]!, status, sang: got[j - 1]! });
      i -= 1;
      j -= 1;
    } else if (step === 1) {
      perRef.push({ semi: ref[i - 1]!, status: "missed" });
      i -= 1;
    } else {
      extra += 1;
      j -= 1;
    }
  }
  perRef.reverse();
  const count = (status: PitchScoreEntry["status"]): number => perRef.filter((entry) => entry.status === status).length;
  const matched = count("ok");
  const near = count("near");
  return {
    accuracy: n === 0 ? 0 : (matched + 0.5 * near) / n,
    matched,
    near,
    wrong: count("wrong"),
    missed: count("missed"),
    extra,
    perRef,
  };
}

/**
 * A semitone above Sa as display text: its chromatic swara name with one
 * combining dot above (U+0307) per octave above the middle octave, or one
 * combining dot below (U+0323) per octave below it.
 */
export function swaraWithOctaveDots(semitone: number): string {
  const octave = Math.floor(semitone / 12);
  const dots = octave > 0 ? "\u0307".repeat(octave) : "\u0323".repeat(-octave);
  return chromaticSwaraNames[pitchClassOf(semitone)]! + dots;
}
