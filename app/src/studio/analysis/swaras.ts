// Naming a semitone above Sa as a swara, snapped to a raga's scale when one
// is known.

/** The swara named for each semitone above Sa (0..11) when no raga is known. */
export const chromaticSwaraNames: readonly string[] = [
  "S", "R1", "R2", "G2", "G3", "M1", "M2", "P", "D1", "D2", "N2", "N3",
];

/** A semitone moved onto a raga's scale. */
export interface SnappedSemitone {
  /** The scale's semitone nearest the given one, in the octave it is nearest to. */
  semitone: number;
  /** The scale's swara name at that semitone. */
  swara: string;
}

/**
 * The raga swara nearest a semitone as a pitch class (the smaller way round
 * the octave; the first key of the map wins a tie), moved with the note: a
 * semitone below the upper Sa snaps up to the upper Sa, not down to the
 * middle one. Undefined for an empty map.
 */
export function snapToScale(semitone: number, scaleMap: ReadonlyMap<number, string>): SnappedSemitone | undefined {
  const pitchClass = ((semitone % 12) + 12) % 12;
  let best: SnappedSemitone | undefined;
  let bestDistance = Infinity;
  for (const [key, swara] of scaleMap) {
    // The signed step from the pitch class to the key, -5..6, whichever way is shorter.
    let step = (((key - pitchClass) % 12) + 12) % 12;
    if (step > 6) {
      step -= 12;
    }
    const distance = Math.abs(step);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = { semitone: semitone + step, swara };
    }
  }
  return best;
}

/** The octave mark of a semitone above Sa: "+" above the middle octave, "-" below (one mark however far). */
export function octaveMark(semitone: number): string {
  const octave = Math.floor(semitone / 12);
  return octave > 0 ? "+" : octave < 0 ? "-" : "";
}

/**
 * The swara token of a semitone above Sa: its raga swara (by `snapToScale`)
 * with a map, else its chromatic name; followed by the octave mark of the
 * note as snapped.
 */
export function swaraForSemitone(semitone: number, scaleMap: ReadonlyMap<number, string> | undefined): string {
  const snapped = scaleMap === undefined || scaleMap.size === 0 ? undefined : snapToScale(semitone, scaleMap);
  if (snapped === undefined) {
    return chromaticSwaraNames[((semitone % 12) + 12) % 12]! + octaveMark(semitone);
  }
  return snapped.swara + octaveMark(snapped.semitone);
}
