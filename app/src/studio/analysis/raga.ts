// Raga identification: which Carnatic raga best explains a pitch track, by
// the share of each sung pitch class, notes outside and missing from each
// raga's scale, and whether notes are reached in the directions the raga's
// ascent and descent allow.

import { carnaticRagaTable, swaraSemitones, type CarnaticRaga } from "../notation";
import { isSungHz } from "./tonic";

/** The best raga for a pitch track. */
export interface RagaGuess {
  /** The raga's display name. */
  name: string;
  /** Up to two other ragas scoring within 0.03 of the best. */
  alts: string[];
  /** True when the best leads by 0.06, has no alternatives and at least 4 pitch classes are sung. */
  confident: boolean;
}

const fewestVoicedFrames = 50;
const presentShare = 0.04;
const missingShare = 0.02;
const outsideWeight = 1.5;
const missingWeight = 0.02;
const entryWeight = 0.004;
const janyaBonus = 0.012;
const directionWeight = 0.25;
const fewestApproaches = 2;
const alternativeWithin = 0.03;
const confidentMargin = 0.06;
const fewestConfidentClasses = 4;
const mostAlternatives = 2;

/** Semitone above Sa of a sung pitch, not folded into one octave. */
export function semitoneAboveSa(f0: number, sa: number): number {
  return Math.round(12 * Math.log2(f0 / sa));
}

/** Pitch class 0..11 of a semitone. */
export function pitchClassOf(semitone: number): number {
  return ((semitone % 12) + 12) % 12;
}

// The pitch classes of a row's swara list, one trailing octave mark removed;
// names the table does not know are skipped.
function semitoneSet(entries: readonly string[]): Set<number> {
  const set = new Set<number>();
  for (const entry of entries) {
    const bare = entry.endsWith("+") || entry.endsWith("-") ? entry.slice(0, -1) : entry;
    const semitone = swaraSemitones.get(bare);
    if (semitone !== undefined) {
      set.add(semitone);
    }
  }
  return set;
}

interface RagaForms {
  name: string;
  asc: Set<number>;
  desc: Set<number>;
  scale: Set<number>;
  entries: number;
  bonus: number;
}

const ragaForms: readonly RagaForms[] = Object.entries(carnaticRagaTable.ragas)
  .filter(([key]) => key !== "_meta")
  .map(([key, row]: [string, CarnaticRaga]) => {
    const asc = semitoneSet(row.arohanam);
    const desc = semitoneSet(row.avarohanam);
    return {
      name: row.name || key,
      asc,
      desc,
      scale: new Set([...asc, ...desc]),
      entries: row.arohanam.length > 0 ? row.arohanam.length : 8,
      bonus: row.type === "melakarta" ? 0 : janyaBonus,
    };
  })
  .filter((forms) => forms.scale.size > 0);

/**
 * The raga that best explains the pitch track for this Sa, with close
 * alternatives; null with fewer than 50 sung frames. Every sum runs over the
 * pitch classes in ascending order, so ragas with the same notes tie exactly.
 */
export function guessRaga(f0: readonly number[], sa: number): RagaGuess | null {
  const counts = new Float64Array(12);
  let total = 0;
  for (const value of f0) {
    if (isSungHz(value)) {
      const pc = pitchClassOf(semitoneAboveSa(value, sa));
      counts[pc] = counts[pc]! + 1;
      total += 1;
    }
  }
  if (total < fewestVoicedFrames) {
    return null;
  }
  const share = counts.map((count) => count / total);
  const present = Array.from(share, (value) => value >= presentShare);

  // Approaches: a run of equal semitones reached from the run right before it.
  const up = new Float64Array(12);
  const down = new Float64Array(12);
  let previous: number | undefined;
  let previousEndsInGap = false;
  let run: number | undefined;
  for (let t = 0; t <= f0.length; t += 1) {
    const value = f0[t];
    const semitone = value !== undefined && isSungHz(value) ? semitoneAboveSa(value, sa) : undefined;
    if (semitone === run) {
      continue;
    }
    if (run !== undefined) {
      // The run just ended: note how it was reached, then remember it.
      if (previous !== undefined && !previousEndsInGap) {
        const pc = pitchClassOf(run);
        if (run > previous) {
          up[pc] = up[pc]! + 1;
        } else if (run < previous) {
          down[pc] = down[pc]! + 1;
        }
      }
      previous = run;
      previousEndsInGap = semitone === undefined && t < f0.length;
    }
    run = semitone;
  }

  const scored = ragaForms.map((forms) => {
    let inside = 0;
    let outside = 0;
    let missing = 0;
    let weight = 0;
    let against = 0;
    for (let pc = 0; pc < 12; pc += 1) {
      const inScale = forms.scale.has(pc);
      if (inScale) {
        inside += share[pc]!;
        if (share[pc]! < missingShare) {
          missing += 1;
        }
      } else if (present[pc]) {
        outside += share[pc]!;
      }
      const approaches = up[pc]! + down[pc]!;
      if (approaches >= fewestApproaches) {
        const w = share[pc]!;
        const rising = up[pc]! / approaches;
        weight += w;
        if (!forms.asc.has(pc)) {
          against += w * rising;
        }
        if (!forms.desc.has(pc)) {
          against += w * (1 - rising);
        }
      }
    }
    const base = inside - outsideWeight * outside - missingWeight * missing - entryWeight * forms.entries + forms.bonus;
    const direction = weight > 0 ? -against / weight : 0;
    return { name: forms.name, score: base + directionWeight * direction };
  });
  if (scored.length === 0) {
    return null;
  }
  scored.sort((a, b) => b.score - a.score);
  const best = scored[0]!;
  const margin = best.score - (scored[1]?.score ?? -1);
  const alts = scored
    .slice(1)
    .filter((row) => best.score - row.score < alternativeWithin)
    .slice(0, mostAlternatives)
    .map((row) => row.name);
  const classes = present.filter(Boolean).length;
  return {
    name: best.name,
    alts,
    confident: margin >= confidentMargin && alts.length === 0 && classes >= fewestConfidentClasses,
  };
}
