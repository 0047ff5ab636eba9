import { describe, expect, it } from "vitest";
import {
  addBarLines, analyseRecording, medianFilterNullable, snapToScale, swaraForSemitone, swarasFromPitchTrack,
  transcribeAudio, type TranscriptionRequest,
} from "../../../src/studio/analysis";
import { parseNotationBlock, ragaByName, ragaScaleMap } from "../../../src/studio/notation";
import { drone, melody, mix, rate, semitoneHz, semitoneMelody, silence, whiteNoise } from "./signals";

const hop = 0.016;
const sa = 200;
const mohanam = ragaScaleMap(ragaByName("Mohanam"));

// An f0 list from runs of [semitone above Sa (null: unvoiced), frames],
// with 20 unvoiced frames before and after.
function track(...runs: [number | null, number][]): number[] {
  return [[null, 20] as const, ...runs, [null, 20] as const].flatMap(([semitone, frames]) => Array<number>(frames).fill(semitone === null ? 0 : semitoneHz(sa, semitone)));
}

// A note of n voiced frames becomes a steady stretch of n - 6 frames (the
// median filter reaches one frame past each end, steadiness needs four
// frames either side); stretches on either side of g unvoiced frames lie
// g + 6 frames apart.
const line = (f0: number[], bpm = 80, angas: number[] = []): string =>
  swarasFromPitchTrack(f0, hop, sa, undefined, bpm, angas);

describe("medianFilterNullable", () => {
  it.each([
    ["the median of each window, upper of two middles", [1, 5, 2, 8, 3], 1, [5, 2, 5, 3, 8]],
    ["a gap where fewer than r values are present", [4, null, null, null, 6], 2, [null, null, 6, null, null]],
    ["gaps left out of the window", [1, null, 3, 9], 1, [1, 3, 9, 9]],
    ["nothing for nothing", [], 3, []],
  ])("%s", (_name, values, radius, expected) => {
    expect(medianFilterNullable(values as (number | null)[], radius as number)).toEqual(expected);
  });
});

describe("swaraForSemitone", () => {
  it.each([
    [0, undefined, "S"], [1, undefined, "R1"], [11, undefined, "N3"], [12, undefined, "S+"], [26, undefined, "R2+"],
    [-1, undefined, "N3-"], [-13, undefined, "N3-"],
    [5, mohanam, "G3"], // M1: one semitone from G3, two from P
    [6, mohanam, "P"], // M2: one from P, two from G3
    [1, mohanam, "S"], // R1: as near S as R2, and S comes first
    // Snapped to Sa across the octave boundary, a note moves to the Sa it is nearest.
    [11, mohanam, "S+"],
    [-1, mohanam, "S"],
    [23, mohanam, "S+"],
    [10, mohanam, "D2"],
  ])("semitone %i under %j is %s", (semitone, map, expected) => {
    expect(swaraForSemitone(semitone, map)).toBe(expected);
  });

  it("snaps to the nearest scale note in the octave it is nearest", () => {
    expect(snapToScale(11, mohanam!)).toEqual({ semitone: 12, swara: "S" });
    expect(snapToScale(-2, mohanam!)).toEqual({ semitone: -3, swara: "D2" });
    expect(snapToScale(5, new Map())).toBeUndefined();
  });
});

describe("addBarLines", () => {
  it.each([
    ["Adi tala, ten tokens", "a b c d e f g h i j", [4, 2, 2], "a b c d | e f | g h || i j"],
    ["extenders count like swaras", "S , , , R~ ,", [4, 2, 2], "S , , , | R~ , |"],
    ["a whole cycle ends with a double bar", "a b c", [1, 2], "a | b c ||"],
    ["no tokens", "", [4, 2, 2], ""],
  ])("%s", (_name, tokens, angas, expected) => {
    expect(addBarLines(tokens === "" ? [] : tokens.split(" "), angas)).toBe(expected);
  });
});

describe("swarasFromPitchTrack", () => {
  it.each([
    // At 80 bpm a beat is 0.75 s: 1.2 s gets one extender, 0.3 s none, 12 s at most eight.
    ["a note of 1.2 s", track([0, 81]), "S ,"],
    ["a note of 0.3 s", track([0, 25]), "S"],
    ["a note of 12 s", track([0, 756]), "S , , , , , , , ,"],
    ["a stretch too short to be a note", track([0, 10]), ""],
    ["nothing sung", track([null, 100]), ""],
    // A stretch on the same swara as the note before replaces the last token written.
    ["S, two extenders, then S again", track([0, 140], [null, 20], [0, 30]), "S , S~"],
    ["S, one extender, then S again", track([0, 87], [null, 20], [0, 30]), "S S~"],
    ["a lone S, then S again", track([0, 30], [null, 20], [0, 30]), "S~"],
    // Notes 1..10 frames apart are joined with a gamaka mark; from 11 frames apart they are not.
    ["a clean step between held notes", track([0, 30], [4, 30]), "S G3~"],
    ["notes 10 frames apart", track([0, 30], [null, 4], [4, 30]), "S G3~"],
    ["notes 11 frames apart", track([0, 30], [null, 5], [4, 30]), "S G3"],
    ["the upper and lower octaves", track([12, 30], [null, 20], [-5, 30]), "S+ P-"],
  ])("%s", (_name, f0, expected) => {
    expect(line(f0)).toBe(expected);
  });

  it("bars the tokens by the anga lengths and counts beats at the clamped tempo", () => {
    const f0 = track([0, 81], [null, 20], [2, 81], [null, 20], [4, 81], [null, 20], [5, 81]);
    expect(line(f0, 80, [4, 2, 2])).toBe("S , R2 , | G3 , | M1 , ||");
    expect(line(f0, 0)).toBe("S , R2 , G3 , M1 ,");
    expect(line(f0, 10)).toBe("S R2 G3 M1");
    expect(line(f0, 1000)).toBe(line(f0, 400));
  });

  it("snaps to the raga's swaras", () => {
    const f0 = track([0, 30], [null, 20], [5, 30], [null, 20], [6, 30], [null, 20], [11, 30]);
    expect(swarasFromPitchTrack(f0, hop, sa, mohanam, 80, [])).toBe("S G3 P S+");
  });
});

const automatic: TranscriptionRequest = { sa: 0, ragaName: "", talaName: "", bpm: 0, studio: false };

describe("transcribeAudio", () => {
  const droneSa = 220;
  const phrase = [0, 2, 4, 7, 9, 12, null, 12, 9, 7, 4, 2, 0, null, 4, 7, 9, 7, 4, 2, 0];
  const voice = melody(semitoneMelody(droneSa, phrase, 0.4));
  const recording = mix(voice, drone(droneSa, voice.length / rate));

  it("estimates Sa, raga and tempo, and says so in that order", () => {
    expect(transcribeAudio(recording, automatic)).toEqual({
      block: [
        "",
        "```carnatic",
        "raga: Mohanam",
        "tempo: 150",
        "provenance: user-transcribed",
        "// transcribed from audio — best-effort, please verify & correct (Sa auto ≈ 220.0 Hz) · raga best-guess · tempo auto ≈ 150 bpm",
        "Sw: S R2~ G3~ P~ D2~ S+~ D2~ P~ G3~ R2~ S~ G3 P~ D2~ P~ G3~ R2~ S~",
        "```",
        "",
      ].join("\n"),
      saNote: " (Sa auto ≈ 220.0 Hz)",
    });
  });

  const scale = melody(semitoneMelody(261.63, [0, 2, 4, 5, 7, 9, 12, null, 12, 11, 9, 7, 6, 4, 2, 0], 0.5));

  it("writes what it was given without remarks, snapped and barred", () => {
    const request = { sa: 261.63, ragaName: "Mohanam", talaName: "Adi", bpm: 80, studio: false };
    expect(transcribeAudio(scale, request)).toEqual({
      block: [
        "",
        "```carnatic",
        "raga: Mohanam",
        "tala: Adi",
        "tempo: 80",
        "provenance: user-transcribed",
        "// transcribed from audio — best-effort, please verify & correct",
        "Sw: S R2~ G3~ P~ | D2~ S+~ | D2~ P~ || G3~ R2~ S~",
        "```",
        "",
      ].join("\n"),
      saNote: "",
    });
  });

  // The tempo is clamped once when read, so the header shows the tempo the
  // extenders were counted at.
  it("keeps unknown names without snapping or bars, and writes the clamped tempo", () => {
    const request = { sa: 261.63, ragaName: "Nosuchraga", talaName: "Nosuchtala", bpm: 1000, studio: false };
    const lines = transcribeAudio(scale, request).block.split("\n");
    expect(lines.slice(2, 5)).toEqual(["raga: Nosuchraga", "tala: Nosuchtala", "tempo: 400"]);
    expect(lines[7]).toBe(
      "Sw: S , , R2~ , G3~ , M1~ , P~ , , D2~ , S+~ , S+~ N3~ , D2~ , P~ , M2~ , , G3~ , R2~ , S~ , ,",
    );
  });

  it("reports no clear pitch for silence, with the Sa it fell back to", () => {
    expect(transcribeAudio(new Float32Array(20_000), automatic).block).toBe([
      "",
      "```carnatic",
      "tempo: 80",
      "provenance: user-transcribed",
      "// transcribed from audio — best-effort, please verify & correct (Sa auto ≈ 261.6 Hz) · tempo auto ≈ 80 bpm",
      "// (no clear pitch detected)",
      "```",
      "",
    ].join("\n"));
  });
});

// What is no music must come out as no notes and no raga: as a comment,
// which the notation reads as nothing, and with nothing voiced to guess from.
describe("transcribeAudio of what is not music", () => {
  const seconds = 3;
  const sung = melody(semitoneMelody(220, [0, 2, 4, 7, 9, 12, 9, 7, 4, 2, 0], 0.4));

  it.each([
    ["silence", silence(seconds)],
    ["full-scale DC", new Float32Array(seconds * rate).fill(1)],
    ["a melody 140 dB down, at 1e-7", sung.map((value) => value * 4e-7)],
    ["samples that are all NaN", new Float32Array(seconds * rate).fill(NaN)],
    ["white noise", whiteNoise(15, 0.5)],
    ["quiet white noise", whiteNoise(15, 0.003)],
  ])("%s is no clear pitch and names no raga", (_name, samples) => {
    const lines = transcribeAudio(samples, automatic).block.split("\n");
    expect(lines.at(-3)).toBe("// (no clear pitch detected)");
    expect(lines.filter((line) => /^(raga|Sw):/.test(line))).toEqual([]);
    expect(parseNotationBlock(lines.slice(2, -2).join("\n")).items).toEqual([]);
    expect(analyseRecording(samples, { sa: 0, raga: true }).raga).toBeNull();
  });

  const given = { ...automatic, sa: 220, bpm: 80 };
  const clean = transcribeAudio(sung, given).block;

  it.each([
    ["a NaN sample", [NaN]],
    ["NaN and infinite samples", [NaN, Infinity, -Infinity, NaN]],
  ])("reads %s as 0", (_name, values) => {
    const damaged = sung.slice();
    damaged.set(values, 5_000);
    const zeroed = sung.slice();
    zeroed.set(values.map(() => 0), 5_000);
    expect(transcribeAudio(damaged, automatic).block).toBe(transcribeAudio(zeroed, automatic).block);
  });

  it("still hears a melody under white noise as loud as itself, and one with a DC offset", () => {
    expect(clean).toContain("Sw: S R2~ G3~ P~ D2~ S+~ D2~ P~ G3~ R2~ S~");
    expect(transcribeAudio(mix(sung, whiteNoise(sung.length / rate, 0.25)), given).block).toBe(clean);
    expect(transcribeAudio(sung.map((value) => value + 0.3), given).block).toBe(clean);
  });
});
