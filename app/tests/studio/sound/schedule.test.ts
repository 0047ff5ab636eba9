import { describe, expect, it } from "vitest";
import { parseNotationBlock } from "../../../src/studio/notation";
import { blockClip, noteHighlightTimes, scaleClip, scaleNotes, wavExportClip } from "../../../src/studio/sound/model";

const block = (text: string, system: "carnatic" | "hindustani" = "carnatic") => parseNotationBlock(text, system);
const brief = (notes: { freq: number; at: number; dur: number }[]) =>
  notes.map((note) => [Number(note.freq.toFixed(2)), Number(note.at.toFixed(6)), Number(note.dur.toFixed(6))]);

describe("the notes of a block", () => {
  it("lays the WAV export out from 0.05 s at the block's tempo and ends 0.4 s after the last event", () => {
    const clip = wavExportClip(block("tempo: 60\nS , R"));
    expect(brief(clip.notes)).toEqual([[261.63, 0.05, 2], [293.67, 2.05, 1]]);
    expect(clip.total).toBeCloseTo(3.45, 9);
  });

  it.each([
    ["sruti: D4", 293.66], ["", 261.63], ["sruti: 220", 220], ["sruti: nonsense", 261.63], ["sruti: A#3", 233.08],
  ])("takes Sa from %j: %f Hz", (header, sa) => {
    expect(blockClip(block(`${header}\nS`)).notes[0]!.freq).toBeCloseTo(sa, 2);
  });

  it("prefers the caller's Sa, and plays each swara under the raga", () => {
    const clip = blockClip(block("raga: Kalyani\nsruti: C4\nS R G M P D N S+ P-"), { sa: 200 });
    expect(clip.notes.map((note) => Math.round(1200 * Math.log2(note.freq / 200)))).toEqual([0, 200, 400, 600, 700, 900, 1100, 1200, -500]);
  });

  it("lets rests and unknown swaras take their time without a note, leading extenders delaying the first", () => {
    const clip = blockClip(block("tempo: 120\n, S X R"), { lead: 2.3 });
    expect(brief(clip.notes)).toEqual([[261.63, 2.8, 0.5], [293.67, 3.8, 0.5]]);
    expect(clip.total).toBeCloseTo(2.3 + 2 + 0.4, 9);
  });

  it("halves every length at speed 2 and keeps the lead; a speed of 0 reads as 1", () => {
    expect(blockClip(block("tempo: 60\nS R"), { speed: 2, lead: 0.35 }).notes.map((note) => [note.at, note.dur])).toEqual([[0.35, 0.5], [0.85, 0.5]]);
    expect(blockClip(block("tempo: 60\nS R"), { speed: 0 }).spb).toBe(1);
  });

  it("carries each swara's gamaka and plays only the given items", () => {
    const parsed = block("section: A\nS~ R\nsection: B\nG/ M");
    expect(blockClip(parsed).notes.map((note) => note.gamaka)).toEqual(["~", undefined, "/", undefined]);
    expect(blockClip(parsed, { items: parsed.items.slice(2) }).notes).toHaveLength(2);
  });

  it("gives no notes for a block of rests and unknown swaras", () => {
    expect(blockClip(block(", X ;")).notes).toEqual([]);
  });
});

describe("noteHighlightTimes", () => {
  it("gives every non-extender note cell the next index at its time, unknown swaras included", () => {
    const parsed = block("S , X | ( R G ) ; ||\nM");
    expect(noteHighlightTimes(parsed.items, 0.5, 2.3)).toEqual([
      { i: 0, at: 2.3 }, { i: 1, at: 3.3 }, { i: 2, at: 3.8 }, { i: 3, at: 4.05 }, { i: 4, at: 5.3 },
    ]);
  });
});

describe("scale playback", () => {
  it("plays the arohanam up and the avarohanam down, the top Sa once, each note within 6 semitones of the last", () => {
    const notes = scaleNotes({
      name: "test", arohanam: ["S", "R2", "G3", "M1", "P", "D2", "N3", "S+"], avarohanam: ["S+", "N3", "D2", "P", "M1", "G3", "R2", "S"],
    } as never);
    expect(notes.map((note) => note.semitone)).toEqual([0, 2, 4, 5, 7, 9, 11, 12, 11, 9, 7, 5, 4, 2, 0]);
  });

  it("skips names it does not know and gives nothing without a raga", () => {
    expect(scaleNotes({ arohanam: ["S", "Q", "P"], avarohanam: [] } as never).map((note) => note.name)).toEqual(["S", "P"]);
    expect(scaleNotes(undefined)).toEqual([]);
  });

  it("lays a scale out one note per 0.6 s after the lead and calls back at each note and at the end", () => {
    const clip = scaleClip([{ semitone: 0, name: "S" }, { semitone: 7, name: "P" }], 200, 2.3);
    expect(brief(clip.notes)).toEqual([[200, 2.3, 0.6], [299.66, 2.9, 0.6]]);
    expect(clip.total).toBeCloseTo(3.8, 9);
    expect(clip.cues.map((cue) => [cue.name, cue.index, Number(cue.at.toFixed(6))])).toEqual([["S", 0, 2.3], ["P", 1, 2.9], ["", -1, 3.8]]);
  });
});
