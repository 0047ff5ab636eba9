// Timing of recited syllables against the pulse grid, after removing the
// performer's overall shift.

/** How recited onsets met the expected pulses. */
export interface TimingScore {
  /** Pulses met by an onset within the tolerance. */
  matched: number;
  /** Pulses no onset met. */
  missed: number;
  /** Onsets left unmatched. */
  extra: number;
  /** Mean absolute error of the matched onsets in ms; 0 when none matched. */
  meanAbsMs: number;
  /** The median shift removed, in ms. */
  shiftMs: number;
  /** Per expected pulse: "ok" within half the tolerance, "off" within it, else "missed". */
  perPulse: ("ok" | "off" | "missed")[];
}

const shiftWindow = 0.35;

/** The index with the smallest `distance` (the first on ties); -1 when every distance is infinite or there are none. */
function nearest(count: number, distance: (index: number) => number): number {
  let best = -1;
  let bestDistance = Infinity;
  for (let index = 0; index < count; index += 1) {
    const d = distance(index);
    if (d < bestDistance) {
      bestDistance = d;
      best = index;
    }
  }
  return best;
}

/**
 * Scores onset times against expected times (seconds): the median offset of
 * the onsets within ±0.35 s of a pulse is removed as the performer's shift;
 * then each pulse in order takes the nearest unused onset within `tolerance`.
 */
export function scoreTiming(onsets: readonly number[], expected: readonly number[], tolerance = 0.12): TimingScore {
  const score: TimingScore = {
    matched: 0,
    missed: expected.length,
    extra: onsets.length,
    meanAbsMs: 0,
    shiftMs: 0,
    perPulse: expected.map(() => "missed"),
  };
  if (onsets.length === 0 || expected.length === 0) {
    return score;
  }
  const offsets: number[] = [];
  for (const onset of onsets) {
    const index = nearest(expected.length, (i) => Math.abs(onset - expected[i]!));
    const offset = onset - expected[index]!;
    if (Math.abs(offset) <= shiftWindow) {
      offsets.push(offset);
    }
  }
  offsets.sort((a, b) => a - b);
  const middle = offsets.length >> 1;
  const shift = offsets.length === 0
    ? 0
    : offsets.length % 2 === 1
      ? offsets[middle]!
      : (offsets[middle - 1]! + offsets[middle]!) / 2;
  const used = new Array<boolean>(onsets.length).fill(false);
  let errors = 0;
  expected.forEach((time, pulse) => {
    const index = nearest(onsets.length, (i) => (used[i] ? Infinity : Math.abs(onsets[i]! - shift - time)));
    const distance = index < 0 ? Infinity : Math.abs(onsets[index]! - shift - time);
    if (distance <= tolerance) {
      used[index] = true;
      score.matched += 1;
      errors += distance;
      score.perPulse[pulse] = distance <= tolerance / 2 ? "ok" : "off";
    }
  });
  score.missed = expected.length - score.matched;
  score.extra = used.filter((isUsed) => !isUsed).length;
  score.meanAbsMs = score.matched === 0 ? 0 : (errors / score.matched) * 1000;
  score.shiftMs = shift * 1000;
  return score;
}
