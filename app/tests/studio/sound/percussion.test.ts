import { describe, expect, it } from "vitest";
import { parseNotationBlock, type NotationMeta } from "../../../src/studio/notation";
import { mridangamStrokes, percussionEnabled, percussionLayer, tablaStrokes } from "../../../src/studio/sound/model";

const meta = (header: string, system: "carnatic" | "hindustani" = "carnatic"): NotationMeta =>
  parseNotationBlock(`${header}\nS`, system).meta;

const strokeName = (stroke: unknown) =>
  [...Object.entries(mridangamStrokes), ...Object.entries(tablaStrokes)].find(([, candidate]) => candidate === stroke)?.[0];

describe("percussionEnabled", () => {
  it.each([["on", true], [" Tabla ", true], ["MRIDANGAM", true], ["yes", true], ["1", true], ["off", false], ["", false], ["true", false]])(
    "of %j is %j",
    (value, on) => {
      expect(percussionEnabled(meta(`percussion: ${value}`))).toBe(on);
    },
  );
});

describe("the mridangam layer", () => {
  it("plays Adi tala's cycle on the beats: dheem ta dhin ta nam ta nam ta, from the lead on", () => {
    const layer = percussionLayer(meta("tala: Adi"), 0.375, 2.3, 2.3 + 8 * 0.375);
    expect(layer.drum).toBe("mridangam");
    expect(layer.hits.map((hit) => strokeName(hit.stroke))).toEqual(["dheem", "ta", "dhin", "ta", "nam", "ta", "nam", "ta"]);
    layer.hits.forEach((hit, beat) => expect(hit.at).toBeCloseTo(2.3 + beat * 0.375, 9));
    expect(layer.hits.map((hit) => hit.peak)).toEqual([0.9, 0.5, 0.6, 0.5, 0.75, 0.5, 0.75, 0.5]);
  });

  it("adds ki halfway through each beat of 0.4 s or longer", () => {
    const layer = percussionLayer(meta("tala: Adi"), 0.5, 0, 1.2);
    expect(layer.hits.map((hit) => [strokeName(hit.stroke), hit.at])).toEqual([["dheem", 0], ["ki", 0.25], ["ta", 0.5], ["ki", 0.75], ["dhin", 1], ["ki", 1.25]]);
  });

  it("starts its last beat more than 0.15 s before the end", () => {
    const layer = percussionLayer(meta("tala: Adi"), 0.25, 0, 1.15);
    expect(layer.hits.map((hit) => hit.at)).toEqual([0, 0.25, 0.5, 0.75]);
  });

  it("falls back to angas 4, 2, 2 without a tala, and uses a chapu tala's groups", () => {
    const beats = (header: string) => percussionLayer(meta(header), 0.3, 0, 7 * 0.3).hits.map((hit) => strokeName(hit.stroke));
    expect(beats("raga: Mohanam")).toEqual(["dheem", "ta", "dhin", "ta", "nam", "ta", "nam"]);
    expect(beats("tala: Misra Chapu")).toEqual(["dheem", "ta", "dhin", "nam", "dhin", "ta", "dhin"]);
  });

  it("tunes the drums to the sruti's tonic and mixes through a gain of 0.45", () => {
    const layer = percussionLayer(meta("sruti: A4"), 0.5, 0, 1);
    expect([layer.tonic, layer.gain]).toEqual([110, 0.45]);
  });

  it("plays the mridangam for a Carnatic block even when the header asks for the tabla", () => {
    expect(percussionLayer(meta("percussion: tabla\ntala: Adi"), 0.5, 0, 1).drum).toBe("mridangam");
  });
});

describe("the tabla layer", () => {
  it("plays the taal's theka, each bol's syllables spread over its beat, closing the strokes of khali vibhags", () => {
    const layer = percussionLayer(meta("tala: Keherwa\npercussion: mridangam", "hindustani"), 0.5, 1, 1 + 8 * 0.5);
    expect(layer.drum).toBe("tabla");
    expect(layer.gain).toBe(0.5);
    // Keherwa: Dha Ge Na Ti | Na Ka Dhi Na, the second vibhag khali.
    expect(layer.hits.map((hit) => [strokeName(hit.stroke), hit.at])).toEqual([
      ["dha", 1], ["ge", 1.5], ["na", 2], ["te", 2.5], ["na", 3], ["ke", 3.5], ["tin", 4], ["na", 4.5],
    ]);
  });

  it("keeps a beat of only a dash silent and splits compound bols within their beat", () => {
    const layer = percussionLayer(meta("tala: Addha", "hindustani"), 1, 0, 4);
    // Addha: Dha Dhi - Dha …
    expect(layer.hits.map((hit) => [strokeName(hit.stroke), hit.at])).toEqual([["dha", 0], ["dhin", 1], ["dha", 3]]);
    const ektaal = percussionLayer(meta("tala: Ektaal", "hindustani"), 1, 0, 4);
    // Ektaal: Dhin Dhin DhaGe TiRaKiTa, the second vibhag khali.
    expect(ektaal.hits.slice(2).map((hit) => [strokeName(hit.stroke), hit.at])).toEqual([
      ["ta", 2], ["ke", 2.5], ["te", 3], ["te", 3.25], ["ke", 3.5], ["te", 3.75],
    ]);
  });

  it("renders each distinct bol of a position once: equal bols share a key", () => {
    const layer = percussionLayer(meta("tala: Teentaal", "hindustani"), 0.5, 0, 8.2);
    expect(new Set(layer.hits.map((hit) => hit.key)).size).toBeLessThan(layer.hits.length);
    expect(layer.hits.every((hit) => hit.seed === 17 && hit.peak === 0.8)).toBe(true);
  });
});
