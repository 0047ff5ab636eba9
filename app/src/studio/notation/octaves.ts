// The two ways a block may leave octaves unwritten: the lower-case
// convention and auto-octave.

import { notationLines, type NotationLine } from "./lines";
import { ragaByName } from "./lookup";
import { swaraSemitone } from "./pitch";
import { splitBars } from "./tokenize";
import type { NotationBlock } from "./types";

/**
 * True when any token of the block's swara lines holds one of the lower-case
 * letters s r g m p d n: the whole Carnatic block then writes the middle
 * octave in lower case and the upper octave in upper case.
 */
export function usesLowerCaseConvention(text: string): boolean {
  return linesUseLowerCase(notationLines(text));
}

/** `usesLowerCaseConvention` over lines already classified. */
export function linesUseLowerCase(lines: readonly NotationLine[]): boolean {
  for (const line of lines) {
    if (line.kind === "swaras" && splitBars(line.rest).some((token) => /[srgmpdn]/.test(token))) {
      return true;
    }
  }
  return false;
}

/** True when the `autooctave` header switches auto-octave on. */
export function autoOctaveEnabled(value: string | undefined): boolean {
  return ["on", "true", "yes", "1", "auto"].includes((value ?? "").trim().toLowerCase());
}

/**
 * Gives every note whose octave was not written the octave nearest to the
 * previous note's pitch (of two equally near octaves the lower), within −2..+2.
 * A section heading forgets the previous pitch; a written octave sets it.
 * Changes the cells in place.
 */
export function autoOctave(block: NotationBlock): void {
  const raga = ragaByName(block.meta.raga);
  let previous: number | undefined;
  for (const item of block.items) {
    if (item.kind === "section") {
      previous = undefined;
      continue;
    }
    if (item.kind !== "row") {
      continue;
    }
    for (const cell of item.cols) {
      if (cell.kind !== "note" || cell.dur) {
        continue;
      }
      const semitone = swaraSemitone(cell.text, block.meta, raga);
      if (semitone === undefined) {
        continue;
      }
      if (cell.octExplicit) {
        previous = semitone + 12 * (cell.octave ?? 0);
        continue;
      }
      if (previous === undefined) {
        cell.octave = 0;
        previous = semitone;
        continue;
      }
      let best = -2;
      for (let octave = -1; octave <= 2; octave += 1) {
        if (Math.abs(semitone + 12 * octave - previous) < Math.abs(semitone + 12 * best - previous)) {
          best = octave;
        }
      }
      cell.octave = best;
      previous = semitone + 12 * best;
    }
  }
}
