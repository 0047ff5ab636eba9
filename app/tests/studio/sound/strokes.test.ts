import { describe, expect, it } from "vitest";
import {
  addModalStroke, clickStroke, mridangamStrokes, percussionTonic, renderStroke, softClip, splitBol, strokeDuration,
  strokeForSyllable, tablaStrokes,
} from "../../../src/studio/sound/model";

describe("percussionTonic", () => {
  it.each([[261.63, 130.815], [440, 110], [60, 120], [undefined, 130.815], [0, 130.815], [200, 200], [90, 90]])(
    "of %j is %f",
    (sa, tonic) => {
      expect(percussionTonic(sa)).toBeCloseTo(tonic, 9);
    },
  );
});

describe("strokeForSyllable", () => {
  const name = (text: string, accent: boolean) => {
    const hit = strokeForSyllable(text, accent);
    const found = Object.entries(mridangamStrokes).find(([, stroke]) => stroke === hit.stroke)?.[0];
    return [found, hit.gain];
  };
  it.each([
    ["Tam", true, "dheem", 1.3], ["xyz", false, "ta", 1], ["xyz", true, "nam", 1.3], ["ta", true, "nam", 1.3],
    ["Dhom", false, "thom", 1], ["dhi", false, "dhin", 1], ["Ka", false, "ki", 1], ["na", false, "nam", 1],
    ["Ta-", false, "ta", 1], ["Ki2", false, "ki", 1], ["jho", false, "dhin", 1],
  ])("of %j (accent %j) plays %s at %f", (text, accent, stroke, gain) => {
    expect(name(text, accent)).toEqual([stroke, gain]);
  });

  it("clicks dheem on the sam, nam on an anga's first beat and ta elsewhere", () => {
    expect(clickStroke(2)).toEqual({ stroke: mridangamStrokes.dheem, gain: 1 });
    expect(clickStroke(1)).toEqual({ stroke: mridangamStrokes.nam, gain: 0.8 });
    expect(clickStroke(0)).toEqual({ stroke: mridangamStrokes.ta, gain: 0.55 });
  });
});

describe("splitBol", () => {
  it.each([
    ["Dha", false, ["dha"]], ["DhaGe", true, ["ta", "ke"]], ["DhaGe", false, ["dha", "ge"]], ["-", false, []],
    [" – ", false, []], ["Dha-", false, ["dha", null]], ["-Dha", false, [null, "dha"]], ["TiRaKiTa", false, ["te", "te", "ke", "te"]],
    ["Kat", false, ["ke", "te"]], ["Dhin", true, ["tin"]], ["Tun", false, ["tun"]], ["Xyz", false, ["te"]],
  ])("of %j (khali %j) is %j", (bol, khali, strokes) => {
    expect(splitBol(bol, khali)).toEqual(strokes);
  });
});

describe("stroke synthesis", () => {
  it("lasts the longest t60 (at most 0.9 s) and 50 ms more", () => {
    expect(strokeDuration(mridangamStrokes.ta)).toBeCloseTo(0.105, 9);
    expect(strokeDuration(mridangamStrokes.dheem)).toBeCloseTo(0.6, 9);
    expect(strokeDuration([{ modes: [[1, 1, 3]], noise: { amp: 0, t60: 0.1, lp: 100 } }])).toBeCloseTo(0.95, 9);
  });

  it("renders the same stroke alike for the same seed and differently for another, soft-clipped to its peak", () => {
    const a = renderStroke(44_100, tablaStrokes.dha, 130, 0.8, 17);
    expect(a).toHaveLength(Math.ceil(strokeDuration(tablaStrokes.dha) * 44_100));
    expect(renderStroke(44_100, tablaStrokes.dha, 130, 0.8, 17)).toEqual(a);
    expect(renderStroke(44_100, tablaStrokes.dha, 130, 0.8, 18)).not.toEqual(a);
    expect(Math.max(...a.map(Math.abs))).toBeCloseTo(0.8, 3);
  });

  it("rises over 1.5 ms from its start and adds nothing past the buffer's end", () => {
    const buffer = new Float32Array(1000);
    addModalStroke(buffer, 44_100, 900, mridangamStrokes.nam, 130);
    expect(buffer.subarray(0, 900).every((value) => value === 0)).toBe(true);
    expect(Math.abs(buffer[900]!)).toBe(0);
    expect(Math.max(...buffer.subarray(900, 902).map(Math.abs))).toBeLessThan(Math.max(...buffer.subarray(960, 1000).map(Math.abs)));
  });

  it("leaves out modes at or above 0.45 of the sample rate", () => {
    const high = [{ modes: [[10, 1, 0.2]] as const, noise: { amp: 0, t60: 0.01, lp: 100 } }];
    const buffer = new Float32Array(100);
    addModalStroke(buffer, 8000, 0, high, 400);
    expect(buffer.every((value) => value === 0)).toBe(true);
  });

  it("soft-clips to the peak and leaves a silent buffer alone", () => {
    const loud = Float32Array.from([0, 3, -6, 1.5]);
    softClip(loud, 2.5, 0.95);
    expect(Math.max(...loud.map(Math.abs))).toBeCloseTo(0.95, 6);
    expect(loud[0]).toBe(0);
    const quiet = Float32Array.from([0, 1e-7]);
    softClip(quiet);
    expect(quiet[1]).toBeCloseTo(1e-7, 12);
  });
});
