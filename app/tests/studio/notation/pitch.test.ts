import { describe, expect, it } from "vitest";
import {
  ragaByName, ragaScaleMap, ragaSwaraSet, resolveSwara, saPitchClass, srutiHz, swaraSemitone, talaAngaLengths,
  talaByName, talaKriya, westernMode, type NotationMeta,
} from "../../../src/studio/notation";

const carnatic = (more: Record<string, string> = {}): NotationMeta => ({ system: "carnatic", ...more });
const hindustani: NotationMeta = { system: "hindustani", raga: "Kalyani" };

describe("resolveSwara", () => {
  it.each([
    ["R", "Kalyani", "R2"],
    ["M", "Kalyani", "M2"],
    ["N", "Kambhoji", "N2"], // arohanam has no N; the avarohanam's N2 wins over the anya N3
    ["G", "Bhairavi", "G2"],
    ["G", undefined, "G3"],
    ["D", "Mohanam", "D2"],
    ["M", "Mohanam", "M1"], // the raga has no M: the default variant
    ["X", undefined, "X"],
    ["S", "Kalyani", "S"],
    ["R1", "Kalyani", "R1"],
  ])("%s under %s is %s", (text, raga, swara) => {
    expect(resolveSwara(text, ragaByName(raga))).toBe(swara);
  });
});

describe("swaraSemitone", () => {
  it("resolves bare letters under the Carnatic raga", () => {
    expect(swaraSemitone("M", carnatic(), ragaByName("Kalyani"))).toBe(6);
    expect(swaraSemitone("N", carnatic(), ragaByName("Kharaharapriya"))).toBe(10);
    expect(swaraSemitone("X", carnatic(), undefined)).toBeUndefined();
    expect(swaraSemitone("constructor", carnatic(), undefined)).toBeUndefined();
  });

  it("reads Hindustani letters by case, whatever the raga", () => {
    expect(swaraSemitone("M", hindustani, ragaByName("Kalyani"))).toBe(6);
    expect(swaraSemitone("m", hindustani, ragaByName("Kalyani"))).toBe(5);
    expect(swaraSemitone("R2", hindustani, undefined)).toBeUndefined();
  });
});

describe("srutiHz", () => {
  it.each([
    ["A4", 440], ["a4", 440], ["C 4", 261.6256], ["C4", 261.6256], ["bb3", 233.0819], ["A#3", 233.0819],
    ["261.63Hz", 261.63], ["440", 440], ["C-1", 8.1758],
  ])("%j is %f Hz", (sruti, hz) => {
    expect(srutiHz(carnatic({ sruti }))).toBeCloseTo(hz, 3);
  });

  it.each(["", "C", "E#4", "Cb4", "0", "0.0", "H4", "C4x", "C99999"])("%j gives no frequency", (sruti) => {
    expect(srutiHz(carnatic({ sruti }))).toBeUndefined();
  });
});

describe("saPitchClass and westernMode", () => {
  it.each([
    [{ sruti: "261.63" }, 0],
    [{ sruti: "300" }, 2],
    [{ sruti: "G3" }, 7],
    [{ sruti: "C#4" }, 1],
    [{ sruti: "Bb" }, 10],
    [{}, 0],
    [{ sruti: "G3", western: "relative" }, 0],
  ])("%j gives Sa pitch class %i", (meta, pitchClass) => {
    expect(saPitchClass(carnatic(meta))).toBe(pitchClass);
  });

  it.each([
    [undefined, undefined], ["", undefined], [" OFF ", undefined], ["no", undefined], ["false", undefined], ["0", undefined],
    ["relative", "relative"], ["Relative", "relative"], ["on", "absolute"], ["absolute", "absolute"],
  ])("western %j is %s", (western, mode) => {
    expect(westernMode(western === undefined ? carnatic() : carnatic({ western }))).toBe(mode);
  });
});

describe("raga swara sets", () => {
  it("takes arohanam, avarohanam, then anya, each once", () => {
    expect(ragaSwaraSet(ragaByName("Bhairavi"))).toEqual(["S", "G2", "R2", "M1", "P", "D2", "N2", "D1"]);
    expect(ragaSwaraSet(ragaByName("Kambhoji"))).toEqual(["S", "R2", "G3", "M1", "P", "D2", "N2", "N3"]);
    expect(ragaSwaraSet(undefined)).toEqual([]);
  });

  it("maps semitones to the first swara at that pitch", () => {
    expect(ragaScaleMap(ragaByName("Mohanam"))).toEqual(new Map([[0, "S"], [2, "R2"], [4, "G3"], [7, "P"], [9, "D2"]]));
    const sri = ragaScaleMap(ragaByName("Sri"));
    expect(sri?.get(9)).toBe("D2");
    expect(sri?.get(3)).toBe("G2");
    expect(ragaScaleMap(undefined)).toBeUndefined();
  });
});

describe("tala look-ups", () => {
  it.each([
    ["Adi", [4, 2, 2]], ["Jhampa", [7, 1, 2]], ["Misra Chapu", [3, 4]], ["Rupaka", [2, 4]], ["Nope", []],
  ])("anga lengths of %s", (tala, lengths) => {
    expect(talaAngaLengths(talaByName(tala))).toEqual(lengths);
  });

  it.each([
    ["Adi", "👏 2 3 4 👏 ✋ 👏 ✋"],
    ["Khanda Chapu", "👏 · 👏 · ·"],
    ["Rupaka", "👏 ✋ 👏 2 3 4"],
    ["Jhampa", "👏 2 3 4 5 6 7 👏 👏 ✋"],
    ["Nope", ""],
  ])("kriya of %s", (tala, gestures) => {
    expect(talaKriya(talaByName(tala)).join(" ")).toBe(gestures);
  });
});
