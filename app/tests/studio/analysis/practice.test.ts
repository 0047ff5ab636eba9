import { describe, expect, it } from "vitest";
import {
  capitaliseFirst, detectOnsets, detectPitchAutocorr, konnakkolLines, moraOptions, moraSyllables, partitionSyllables,
  partitionsOf, restTokens, scoreTiming, seriesOptions, seriesSyllables, solkattuSyllables, varisaiScale, varisaiText,
} from "../../../src/studio/analysis";
import { ragaByName, talaAngaLengths, talaByName } from "../../../src/studio/notation";
import { clickTrain, harmonicTone, rate, silence } from "./signals";

const cents = (a: number, b: number): number => 1200 * Math.log2(a / b);

describe("detectPitchAutocorr", () => {
  it.each([
    ["a sung P over Sa 261.63", 392, 1],
    ["the upper Sa", 523.25, 1],
    ["a voice-like tone", 220, 6],
  ])("reads %s", (_name, hz, harmonics) => {
    const block = harmonicTone(hz as number, 2048 / rate, { harmonics: harmonics as number, fade: 0, amplitude: 0.5 });
    expect(Math.abs(cents(detectPitchAutocorr(block, rate), hz as number))).toBeLessThan(5);
  });

  it("answers -1 for a block quieter than an RMS of 0.01, and for nothing", () => {
    expect(detectPitchAutocorr(harmonicTone(300, 0.128, { harmonics: 1, amplitude: 0.014, fade: 0 }), rate)).toBe(-1);
    expect(detectPitchAutocorr(new Float32Array(2048), rate)).toBe(-1);
    expect(detectPitchAutocorr([], rate)).toBe(-1);
  });
});

describe("varisaiText", () => {
  const all = { sarali: true, janta: true, zig: true, alankara: true };
  const only = (key: keyof typeof all) => ({ sarali: false, janta: false, zig: false, alankara: false, [key]: true });

  it("writes Mayamalavagowla's sarali in Adi lines, the upper Sa marked", () => {
    expect(varisaiText(ragaByName("Mayamalavagowla"), only("sarali"))).toBe([
      "section: Sarali",
      "Sw: S R1 G3 M1 | P D1 | N3 S+ ||",
      "Sw: S+ N3 D1 P | M1 G3 | R1 S ||",
    ].join("\n"));
  });

  it("pads a pentatonic line with extenders", () => {
    expect(varisaiText(ragaByName("Mohanam"), only("sarali")).split("\n")[1]).toBe("Sw: S R2 G3 P | D2 S+ | , , ||");
  });

  it.each([
    ["janta", "Janta", 4],
    ["zig", "Zigzag", 6],
    ["alankara", "Alankara", 5],
  ] as const)("gives %s the right number of lines for an eight-note scale", (key, title, lines) => {
    const text = varisaiText(ragaByName("Mayamalavagowla"), only(key)).split("\n");
    expect(text[0]).toBe(`section: ${title}`);
    expect(text).toHaveLength(1 + lines);
    expect(text.slice(1).every((line) => /^Sw: (\S+ ){4}\| (\S+ ){2}\| (\S+ ){2}\|\|$/.test(line))).toBe(true);
  });

  it("writes the sets in order, and nothing without a usable scale or a set", () => {
    const sections = varisaiText(ragaByName("Kalyani"), all).split("\n").filter((line) => line.startsWith("section:"));
    expect(sections).toEqual(["section: Sarali", "section: Janta", "section: Zigzag", "section: Alankara"]);
    expect(varisaiText(ragaByName("Kalyani"), { sarali: false, janta: false, zig: false, alankara: false })).toBe("");
    expect(varisaiText(undefined, all)).toBe("");
    expect(varisaiScale({ ...ragaByName("Mohanam")!, arohanam: ["S", "R2", "S"] })).toBeNull();
  });
});

describe("rhythm arithmetic", () => {
  const adi = talaAngaLengths(talaByName("Adi"));

  it("spells groups of syllables, beyond nine as n - 5 then five", () => {
    expect(solkattuSyllables(0)).toEqual([]);
    expect(solkattuSyllables(4)).toEqual(["tha", "ka", "dhi", "mi"]);
    expect(solkattuSyllables(12).join(" ")).toBe("tha ka dhi mi tha ki ta tha dhi gi na thom");
    expect(solkattuSyllables(15).join(" ")).toBe(Array(3).fill("tha dhi gi na thom").join(" "));
    expect(capitaliseFirst(["tha", "ka"])).toEqual(["Tha", "ka"]);
    expect(restTokens(3)).toEqual(["-", "-", "-"]);
  });

  it("fills Adi tala in gati 4 (32 pulses): two moras, eight series, eighteen partitions", () => {
    expect(moraOptions(32)).toEqual([{ phrase: 10, gap: 1 }, { phrase: 8, gap: 4 }]);
    expect(seriesOptions(32).map(({ start, step, gap }) => `${start}+${start + step}+${start + 2 * step}/${gap}`)).toEqual([
      "9+10+11/1", "8+10+12/1", "7+10+13/1", "6+10+14/1", "7+8+9/4", "6+8+10/4", "5+8+11/4", "4+8+12/4",
    ]);
    const partitions = partitionsOf(32, [3, 4, 5], 18);
    expect(partitions).toHaveLength(18);
    expect(partitions[0]).toEqual([3, 3, 3, 3, 3, 3, 3, 3, 3, 5]);
    expect(partitionsOf(32, [3, 4, 5])).toHaveLength(24);
  });

  it("finds nothing for no pulses", () => {
    expect([moraOptions(0), seriesOptions(-4), partitionsOf(0, [3, 4, 5])]).toEqual([[], [], []]);
  });

  it("lays the mora 3×10 + 2×1 out as one Ko: line of Adi tala", () => {
    expect(konnakkolLines(moraSyllables(10, 1), adi, 4)).toBe(
      "Ko: Tha dhi gi na thom tha dhi gi na thom - Tha dhi gi na thom"
        + " | tha dhi gi na thom - Tha dhi | gi na thom tha dhi gi na thom ||",
    );
  });

  it("starts every option with the eduppu's rests and pads the last cycle", () => {
    expect(moraSyllables(8, 3, 2).slice(0, 3)).toEqual(["-", "-", "Tha"]);
    expect(seriesSyllables(4, 1, 0, 1).join(" ")).toBe("- Tha ka dhi mi Tha dhi gi na thom Tha ka dhi mi tha ka");
    expect(partitionSyllables([3, 4]).join(" ")).toBe("Tha ki ta Tha ka dhi mi");
    const lines = konnakkolLines(moraSyllables(10, 1).concat(moraSyllables(10, 1)), adi, 4).split("\n");
    expect(lines).toHaveLength(2);
    expect(konnakkolLines(["Tha"], [1, 2], 2)).toBe("Ko: Tha - | - - - - ||");
  });
});

describe("detectOnsets", () => {
  it("finds each click of a train", () => {
    const onsets = detectOnsets(clickTrain(120, 3), rate);
    expect(onsets).toHaveLength(6);
    onsets.forEach((time, beat) => expect(Math.abs(time - (0.25 + 0.5 * beat))).toBeLessThan(0.035));
  });

  it("needs more than 3 frames (1536 samples) and answers nothing for silence", () => {
    expect(detectOnsets(clickTrain(120, 1535 / rate), rate)).toEqual([]);
    expect(detectOnsets(silence(2), rate)).toEqual([]);
  });
});

describe("scoreTiming", () => {
  const grid = [0, 0.25, 0.5, 0.75];

  it("removes a steady 20 ms lateness: all ok, no error", () => {
    const score = scoreTiming(grid.map((time) => time + 0.02), grid);
    expect(score.shiftMs).toBeCloseTo(20, 9);
    expect(score.meanAbsMs).toBeCloseTo(0, 9);
    expect(score.perPulse).toEqual(["ok", "ok", "ok", "ok"]);
  });

  it("grades each pulse within half the tolerance, within it, or missed", () => {
    // Offsets 0, 0, 0.05 and 0.2 s (2 s is too far to count): a shift of 25 ms.
    const score = scoreTiming([0, 0.25, 0.55, 0.95, 2], grid, 0.12);
    expect(score).toEqual({
      matched: 3,
      missed: 1,
      extra: 2,
      meanAbsMs: expect.closeTo(25, 9) as number,
      shiftMs: expect.closeTo(25, 9) as number,
      perPulse: ["ok", "ok", "ok", "missed"],
    });
    const off = scoreTiming([0, 0.25, 0.5, 0.75 + 0.1, 0.01], [0, 0.25, 0.5, 0.75]);
    expect(off.perPulse[3]).toBe("off");
  });

  it("starts from everything missed when either list is empty", () => {
    expect(scoreTiming([], grid)).toEqual({
      matched: 0, missed: 4, extra: 0, meanAbsMs: 0, shiftMs: 0, perPulse: ["missed", "missed", "missed", "missed"],
    });
    expect(scoreTiming([0.1], [])).toMatchObject({ matched: 0, missed: 0, extra: 1, perPulse: [] });
  });
});
