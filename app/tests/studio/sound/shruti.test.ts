import { describe, expect, it } from "vitest";
import {
  dronePitch, nearestShrutiChoice, shrutiChoiceOf, shrutiPitches, shrutiReferences, shrutiSettingsToSave, shrutiStateFrom,
} from "../../../src/studio/sound/model";

describe("the Sa choices", () => {
  it("lists 37 pitches from C2 to C5 at A = 440, with their names and two-decimal texts", () => {
    expect(shrutiPitches).toHaveLength(37);
    expect(shrutiPitches[0]).toMatchObject({ text: "65.41", name: "C2" });
    expect(shrutiPitches[24]).toMatchObject({ text: "261.63", name: "C4" });
    expect(shrutiPitches[33]).toMatchObject({ hz: 440, text: "440.00", name: "A4" });
    expect(shrutiPitches[36]).toMatchObject({ text: "523.25", name: "C5" });
    expect(shrutiPitches.map((pitch) => pitch.name).slice(1, 4)).toEqual(["C#2", "D2", "D#2"]);
  });

  it.each([
    [261.63, 432, 256.87], [261.63, 440, 261.63], [261.63, 442, 262.82], [220, 432, 216], [329.63, 442, 331.13],
  ])("plays Sa %f under A = %i at %f Hz", (sa, reference, hz) => {
    expect(dronePitch(sa, reference)).toBeCloseTo(hz, 2);
  });

  it("offers the references 440, 432 and 442", () => {
    expect(shrutiReferences).toEqual([440, 432, 442]);
  });

  it("selects the choice within 0.5 Hz, and finds the nearest, the first of equals", () => {
    expect(shrutiChoiceOf(261.4)?.name).toBe("C4");
    expect(shrutiChoiceOf(265)).toBeUndefined();
    expect(nearestShrutiChoice(265).name).toBe("C4");
    expect(nearestShrutiChoice(10).name).toBe("C2");
    expect(nearestShrutiChoice(1000).name).toBe("C5");
  });
});

describe("the shruti box's settings", () => {
  it("opens with Sa 261.63, reference 440, preset Pa and the synth voice when the settings leave them unset", () => {
    expect(shrutiStateFrom({ defaultSa: 0, droneVoice: "tape" })).toMatchObject({
      sa: 261.63, reference: 440, preset: "Pa", voice: "synth", customRootHz: 261.63, volume: 0.8, minutes: 15, bpm: 72,
    });
    expect(shrutiStateFrom({ defaultSa: 220, shrutiRef: 432, shrutiPreset: "Ni", droneVoice: "custom" })).toMatchObject({
      sa: 220, reference: 432, preset: "Ni", voice: "custom",
    });
  });

  it("leaves the transcription Sa alone when the user only opened and closed the box", () => {
    const state = shrutiStateFrom({ defaultSa: 0 });
    expect(shrutiSettingsToSave(state)).not.toHaveProperty("defaultSa");
    expect(shrutiSettingsToSave({ ...state, sa: 293.66 })).toMatchObject({ defaultSa: 293.66 });
  });

  it.each([["Ma1", "Ma1"], ["Ni", "Pa"], ["Sa", "Pa"], ["Pa", "Pa"]])("saves the practice drone's first string for preset %s as %s", (preset, first) => {
    expect(shrutiSettingsToSave({ ...shrutiStateFrom({}), preset }).droneFirstSwara).toBe(first);
  });
});
