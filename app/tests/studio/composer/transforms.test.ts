import { describe, expect, it } from "vitest";
import {
  rebarToTala, resnapToRaga, shiftOctave, transformBlock,
} from "../../../src/studio/composer/model/transforms";
import { parseNotationBlock, writeNotationBlock, type NotationBlock } from "../../../src/studio/notation";

// The lines between the fences of a written block, less the system line and
// the swara lines' prefix.
function body(block: NotationBlock): string[] {
  return writeNotationBlock(block).split("\n").slice(2, -2)
    .filter((line) => !line.startsWith("system:"))
    .map((line) => line.replace(/^Sw: /, ""));
}

function parse(text: string): NotationBlock {
  return parseNotationBlock(text, "carnatic");
}

describe("resnapToRaga", () => {
  it.each([
    // R1 ties between S and R2 and S comes first; D1 likewise goes to P.
    ["raga: Mayamalavagowla\nS R1 G3 D1 N3", "Sankarabharanam", "S S G3 P N3"],
    // Every snapped swara is written with its variant, even at the same pitch.
    ["S R G", "Sankarabharanam", "S R2 G3"],
    // Across Sa the octave moves with the note: no jump of nearly an octave.
    ["raga: Kalyani\nN3 S", "Mohanam", "S+ S"],
    ["raga: Mayamalavagowla\nS- R1 N3+", "Mohanam", "S- S S++"],
  ])("%j to %s gives %s", (text, raga, expected) => {
    const result = resnapToRaga(parse(text), raga);
    expect(body(result).at(-1)).toBe(expected);
  });

  it("names the target in the header and leaves the source block untouched", () => {
    const source = parse("raga: Mayamalavagowla\nS R1 G3 | M1 P ||");
    const before = structuredClone(source);
    const result = resnapToRaga(source, "mohanam");
    expect(result.meta.raga).toBe("Mohanam");
    expect(source).toEqual(before);
  });

  it("gives an unchanged copy for a raga the table does not know", () => {
    const source = parse("raga: Todi\nS R1 G2");
    const result = resnapToRaga(source, "No Such Raga");
    expect(result).toEqual(source);
    expect(result).not.toBe(source);
  });

  it("keeps extenders, bars and lyrics where they were", () => {
    const result = resnapToRaga(parse("S R1 , | G3 ||\nSa: ra ma _ ni"), "Mohanam");
    expect(body(result)).toEqual(["raga: Mohanam", "S S , | G3 ||", "Sa: ra ma _ ni"]);
  });
});

describe("rebarToTala", () => {
  it.each([
    ["S R G M P D N S S R G M", "Adi", "S R G M | P D | N S || S R G M |"],
    ["S R G M P D N", "Misra Chapu", "S R G | M P D N ||"],
    // Bars already written are dropped; extenders count as cells.
    ["S , | R G || M", "Rupaka", "S , | R G M"],
    // A tala without angas leaves the rows bare.
    ["S R | G M ||", "Nonesuch", "S R G M"],
  ])("%j to %s gives %j", (text, tala, expected) => {
    const result = rebarToTala(parse(text), tala);
    expect(result.meta.tala).toBe(tala);
    expect(body(result).at(-1)).toBe(expected);
  });

  it("starts every row at the first anga and keeps sections and konnakkol lines", () => {
    const result = rebarToTala(parse("section: Pallavi\nS R G\nKo: Ta Ka\nP D N S R G"), "Rupaka");
    expect(body(result).slice(1)).toEqual(["section: Pallavi", "S R | G", "Ko: Ta Ka", "P D | N S R G ||"]);
  });
});

describe("shiftOctave and the whole transform", () => {
  it("moves notes, not extenders", () => {
    expect(body(shiftOctave(parse("S+ S , P-"), -1))).toEqual(["S S- , P--"]);
  });

  it("applies re-snap, octave shift, re-bar and sruti in that order", () => {
    const source = parse("raga: Mayamalavagowla\ntala: Adi\nS R1 G3 M1 P D1 N3 S+");
    const result = transformBlock(source, { raga: "Mohanam", tala: "Rupaka", octaves: 1, sruti: "C#4" });
    expect(body(result)).toEqual(["raga: Mohanam", "tala: Rupaka", "sruti: C#4", "S+ S+ | G3+ G3+ P+ P+ || S++ S++ |"]);
  });

  it("with nothing chosen gives the block as the writer writes it", () => {
    const source = parse("raga: Kalyani\nS R G | M ||");
    expect(writeNotationBlock(transformBlock(source, { raga: "", tala: "", octaves: 0, sruti: "" })))
      .toBe(writeNotationBlock(source));
  });

  it("re-keys without changing a swara", () => {
    const result = transformBlock(parse("sruti: D4\nS R G"), { raga: "", tala: "", octaves: 0, sruti: "C#4" });
    expect(body(result)).toEqual(["sruti: C#4", "S R G"]);
  });
});
