import { describe, expect, it } from "vitest";
import { blockSections, scorePitchSequence } from "../../../src/studio/analysis";
import { parseNotationBlock } from "../../../src/studio/notation";
import {
  beatLabel, chipColours, chosenItems, practiceTala, practiceTempo, scorePercent, sectionOptions,
} from "../../../src/studio/practice/model";

const block = (...lines: string[]) => parseNotationBlock(lines.join("\n"), "carnatic");

describe("the block's tempo and tala", () => {
  it.each([
    ["tempo: 96", 96],
    ["tempo: 96.7", 96],
    ["tempo: fast", 80],
    ["", 80],
    ["tempo: 5", 20],
    ["tempo: 900", 400],
  ])("reads %j as %d bpm", (header, bpm) => {
    expect(practiceTempo(block(header, "Sw: S R G ||"))).toBe(bpm);
  });

  it("labels each beat with its gesture, or ● on sam and · elsewhere without a tala header", () => {
    const adi = practiceTala(block("tala: Adi", "Sw: S R G ||"));
    expect(adi.angas).toEqual([4, 2, 2]);
    expect([0, 1, 4, 5].map((beat) => beatLabel(adi.kriya, beat, beat === 0))).toEqual(["🥁 👏 1", "🥁 2 2", "🥁 👏 5", "🥁 ✋ 6"]);
    const none = practiceTala(block("Sw: S R G ||"));
    expect(none).toEqual({ angas: [], kriya: undefined });
    expect([beatLabel(none.kriya, 0, true), beatLabel(none.kriya, 3, false)]).toEqual(["🥁 ● 1", "🥁 · 4"]);
    // A tala the table does not know: no gestures, no angas.
    expect(practiceTala(block("tala: Nonesuch", "Sw: S R G ||"))).toEqual({ angas: [], kriya: [] });
  });
});

describe("sections", () => {
  it("offers each section and a selected last 'Whole notation' when there are several", () => {
    const sections = blockSections(block("section: Pallavi", "Sw: S R G ||", "section: Anupallavi", "Sw: P D S+ ||"));
    expect(sectionOptions(sections)).toEqual([
      { value: "0", label: "Pallavi", selected: false },
      { value: "1", label: "Anupallavi", selected: false },
      { value: "-1", label: "Whole notation", selected: true },
    ]);
    expect(chosenItems(sections, "1")).toBe(sections[1]!.items);
    expect(chosenItems(sections, "-1")).toBeUndefined();
  });

  it("shows a lone section as 'Whole notation' and plays the whole block for it", () => {
    const sections = blockSections(block("Sw: S R G ||"));
    expect(sectionOptions(sections)).toEqual([{ value: "0", label: "Whole notation", selected: true }]);
    expect(chosenItems(sections, "0")).toBeUndefined();
  });
});

describe("score colours", () => {
  it.each([
    [[0, 2, 4, 5, 7], [0, 2, 4, 5, 7], 100, "#22c55e"],
    [[0, 2, 4, 2, 0], [0, 2, 4, 0], 80, "#eab308"],
    [[0, 2, 4, 5, 7], [], 0, "#ef4444"],
  ])("scores %j sung as %j at %d%%", (reference, sung, percent, colour) => {
    expect(scorePercent(scorePitchSequence(reference, sung))).toEqual({ percent, colour });
  });

  it("draws an 'ok' chip clear and the others tinted with their colour", () => {
    expect(chipColours("ok")).toEqual({ border: "#22c55e", background: "transparent" });
    expect(chipColours("missed")).toEqual({ border: "#9ca3af", background: "#9ca3af22" });
  });
});
