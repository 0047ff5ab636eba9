import { describe, expect, it } from "vitest";
import { guessRaga } from "../../../src/studio/analysis";
import { f0AtSemitones, semitoneHz } from "./signals";

const sa = 240;

// Each semitone held `frames` frames, each note after an unvoiced frame, so
// that no note counts as approached from the one before.
function separated(semitones: readonly number[], frames: number | readonly number[]): number[] {
  return semitones.flatMap((semitone, i) => [
    0,
    ...Array<number>(typeof frames === "number" ? frames : frames[i]!).fill(semitoneHz(sa, semitone)),
  ]);
}

// The semitones held `frames` frames each, one straight after the other.
const legato = (semitones: readonly number[], frames: number): number[] => f0AtSemitones(sa, semitones, frames);

describe("guessRaga", () => {
  it("needs 50 sung frames", () => {
    expect(guessRaga([...legato([0], 49), 0, 0, 2500], sa)).toBeNull();
    expect(guessRaga(legato([0], 50), sa)).not.toBeNull();
  });

  // Arabhi and Bilahari share their notes, their arohanam lengths and being
  // janyas; without approaches they must tie exactly, whatever the shares,
  // and keep table order. The melakarta of the same notes trails by 0.02.
  // (Summed in each raga's own note order, the last two shares below tip
  // Bilahari ahead by a rounding error.)
  it.each([
    [[10, 10, 10, 10, 10, 10, 10]],
    [[13, 27, 6, 10, 4, 31, 11]],
    [[57, 34, 49, 25, 12, 10, 16]],
  ])("lets ragas with the same notes tie exactly (frames per note %j)", (frames) => {
    expect(guessRaga(separated([0, 2, 4, 5, 7, 9, 11], frames), sa)).toEqual({
      name: "Arabhi",
      alts: ["Bilahari", "Dheerasankarabharanam (Shankarabharanam)"],
      confident: false,
    });
  });

  it("tells ragas of the same notes apart by the direction notes are reached in", () => {
    // Gandharam reached from below, madhyamam and kakali nishadam only from above.
    const bilahari = [0, 2, 4, 7, 9, 12, 11, 9, 7, 5, 4, 2, 0];
    expect(guessRaga(legato([...bilahari, ...bilahari.slice(1)], 12), sa)?.name).toBe("Bilahari");
    // Madhyamam reached from below, gandharam only from above.
    const arabhi = [0, 2, 5, 7, 9, 12, 11, 9, 7, 5, 4, 2, 0];
    expect(guessRaga(legato([...arabhi, ...arabhi.slice(1)], 12), sa)?.name).toBe("Arabhi");
  });

  it("counts no approach across an unvoiced frame", () => {
    const bilahari = [0, 2, 4, 7, 9, 12, 11, 9, 7, 5, 4, 2, 0];
    expect(guessRaga(separated([...bilahari, ...bilahari.slice(1)], 12), sa)?.name).toBe("Arabhi");
  });

  it("prefers a janya over the melakarta of the same scale by 0.012, too little to be sure", () => {
    expect(guessRaga(separated([0, 3, 4, 5, 7, 10, 11], 20), sa)).toEqual({
      name: "Nata (Nattai)",
      alts: ["Chalanata"],
      confident: false,
    });
  });

  it("is confident of a distinctive scale, never with three sung pitch classes", () => {
    expect(guessRaga(separated([0, 3, 5, 8, 10], 20), sa)).toEqual({ name: "Hindolam", alts: [], confident: true });
    expect(guessRaga(separated([0, 1, 2, 6, 7, 8, 11], 20), sa)).toEqual({
      name: "Varali",
      alts: ["Jhalavarali"],
      confident: false,
    });
    expect(guessRaga(separated([0, 4, 7], 40), sa)?.confident).toBe(false);
  });

  it("punishes a sung note outside the scale", () => {
    // Mohanam with a clearly sung madhyamam is no longer Mohanam.
    const mohanam = [0, 2, 4, 7, 9];
    expect(guessRaga(separated(mohanam, 20), sa)?.name).toBe("Mohanam");
    expect(guessRaga(separated([...mohanam, 5], 20), sa)?.name).not.toBe("Mohanam");
  });
});
