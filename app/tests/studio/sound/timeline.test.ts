import { describe, expect, it } from "vitest";
import { parseNotationBlock } from "../../../src/studio/notation";
import { buildEventTimeline, tempoBpm, type NoteEvent } from "../../../src/studio/sound/timeline";

const events = (text: string, system: "carnatic" | "hindustani" = "carnatic"): NoteEvent[] =>
  buildEventTimeline(parseNotationBlock(text, system)).events;
const brief = (text: string): [number | null, number][] => events(text).map((event) => [event.semi, event.beats]);

describe("buildEventTimeline", () => {
  it.each([
    ["S , ;", [[0, 4]]],
    ["( S R )", [[0, 0.5], [2, 0.5]]],
    ["( ( S ) )", [[0, 0.25]]],
    [", S", [[null, 1], [0, 1]]],
    ["; ( , ) S", [[null, 2.5], [0, 1]]],
    ["S+ P- M2 R1", [[12, 1], [-5, 1], [6, 1], [1, 1]]],
    ["S | R || G", [[0, 1], [2, 1], [4, 1]]],
    ["X , S", [[null, 2], [0, 1]]],
    ["S4", [[0, 4]]],
  ])("times %j", (text, expected) => {
    expect(brief(text)).toEqual(expected);
  });

  it("lets a row that begins with an extender lengthen the last note before it, across a section", () => {
    expect(brief("S R\nsection: B\n, G")).toEqual([[0, 1], [2, 2], [4, 1]]);
  });

  it("resolves bare letters under the raga and reads Hindustani letters by case", () => {
    expect(brief("raga: Kalyani\nM N")).toEqual([[6, 1], [11, 1]]);
    expect(brief("raga: Bhairavi\nG D")).toEqual([[3, 1], [9, 1]]);
    expect(events("r g M P", "hindustani").map((event) => event.semi)).toEqual([1, 3, 6, 7]);
  });

  it("plays sangati rows in their place and leaves konnakkol lines out", () => {
    expect(brief("S\nsangati: 1\nR\nKo: Ta Ka\nG")).toEqual([[0, 1], [2, 1], [4, 1]]);
  });

  it("carries each swara's lyric and gamaka", () => {
    expect(events("S~ , R^\nSa: sa _ ri")).toEqual([
      { semi: 0, beats: 2, lyric: "sa", gamaka: "~" },
      { semi: 2, beats: 1, lyric: "ri", gamaka: "^" },
    ]);
  });

  it("plays only the items it is given", () => {
    const block = parseNotationBlock("section: A\nS R\nsection: B\nG M");
    expect(buildEventTimeline(block, block.items.slice(2)).events.map((event) => event.semi)).toEqual([4, 5]);
  });

  it("gives a block without rows no events and its tempo", () => {
    expect(buildEventTimeline(parseNotationBlock("raga: Mohanam"))).toEqual({ events: [], bpm: 80 });
    expect(buildEventTimeline(parseNotationBlock("tempo: 100\nKo: Ta"))).toEqual({ events: [], bpm: 100 });
  });
});

describe("tempoBpm", () => {
  it.each([
    [undefined, 80], ["0", 80], ["500", 400], ["10", 20], ["120bpm", 120], ["96 bpm", 96], ["fast", 80],
    ["-5", 20], ["+90", 90], ["72.9", 72], ["", 80],
  ])("%j reads %i", (tempo, bpm) => {
    expect(tempoBpm(tempo)).toBe(bpm);
  });
});
