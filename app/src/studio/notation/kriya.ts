// Tala look-ups: the length of each anga and the hand gesture of each akshara.

import type { Tala } from "./talas";

/**
 * Anga lengths of a tala: "laghu:{n}" gives n, a drutam 2, an anudrutam 1
 * (other angas dropped); a chapu tala gives the positive numbers of its
 * pattern; no row gives an empty list.
 */
export function talaAngaLengths(tala: Tala | undefined): number[] {
  if (tala?.angas !== undefined) {
    const lengths: number[] = [];
    for (const anga of tala.angas) {
      if (anga.startsWith("laghu:")) {
        const count = Number.parseInt(anga.slice(6), 10);
        if (Number.isFinite(count)) {
          lengths.push(count);
        }
      } else if (anga.startsWith("drutam")) {
        lengths.push(2);
      } else if (anga.startsWith("anudrutam")) {
        lengths.push(1);
      }
    }
    return lengths;
  }
  if (tala?.pattern !== undefined) {
    return tala.pattern
      .split("+")
      .map((part) => Number.parseInt(part.trim(), 10))
      .filter((count) => count > 0);
  }
  return [];
}

/**
 * One gesture per akshara: a laghu of n claps then counts fingers "2".."n",
 * a drutam claps and waves, an anudrutam claps; a chapu tala claps at the
 * start of each group and marks its other beats "·".
 */
export function talaKriya(tala: Tala | undefined): string[] {
  const gestures: string[] = [];
  if (tala?.angas !== undefined) {
    for (const anga of tala.angas) {
      if (anga.startsWith("laghu:")) {
        const count = Number.parseInt(anga.slice(6), 10);
        gestures.push("👏");
        for (let finger = 2; finger <= count; finger += 1) {
          gestures.push(String(finger));
        }
      } else if (anga.startsWith("drutam")) {
        gestures.push("👏", "✋");
      } else if (anga.startsWith("anudrutam")) {
        gestures.push("👏");
      }
    }
    return gestures;
  }
  for (const length of talaAngaLengths(tala)) {
    gestures.push("👏", ...Array<string>(length - 1).fill("·"));
  }
  return gestures;
}
