import { describe, expect, it } from "vitest";
import { saFromChoice, saOptions, tunerReading } from "../../../src/studio/tuner/model";

const sa = 261.63;
const sharp = (hz: number, cents: number) => hz * 2 ** (cents / 1200);

describe("tunerReading", () => {
  it.each([
    ["a P in tune", 392.0, "P", "0¢", "in", 50],
    ["D1", 415.3, "D1", "0¢", "in", 50],
    ["the upper Sa", 523.25, "S˙", "0¢", "in", 50],
    ["two octaves up", 4 * sa, "S˙˙", "0¢", "in", 50],
    ["the lower P", 196.0, "P.", "0¢", "in", 50],
    ["P 20 cents sharp", sharp(392, 20), "P", "+20¢", "near", 70],
    ["P 30 cents sharp", sharp(392, 30), "P", "+30¢", "off", 80],
    ["P 60 cents sharp: the next swara, 40 flat", sharp(392, 60), "D1", "-40¢", "off", 10],
    ["G3 8 cents flat", sharp(329.63, -8), "G3", "-8¢", "in", 42],
  ])("reads %s", (_name, hz, swara, cents, band, needle) => {
    const reading = tunerReading(hz, sa);
    expect([reading.swara, reading.centsText, reading.band]).toEqual([swara, cents, band]);
    expect(reading.needle).toBeCloseTo(needle, 5);
  });

  it("shows the frequency with one decimal", () => {
    expect(tunerReading(392.04, sa).hzText).toBe("392.0 Hz");
  });
});

describe("saOptions", () => {
  it("selects the listed choice within 0.5 Hz of the starting Sa", () => {
    const options = saOptions(261.5);
    expect(options).toHaveLength(9);
    expect(options.filter((option) => option.selected).map((option) => option.label)).toEqual(["C4 · 261.63 Hz"]);
  });

  it("shows a starting Sa that is no listed choice as a selected custom option, first", () => {
    const options = saOptions(300);
    expect(options).toHaveLength(10);
    expect(options[0]).toEqual({ value: "300", label: "Custom · 300 Hz", selected: true });
    expect(options.slice(1).some((option) => option.selected)).toBe(false);
    expect(saOptions(287.123)[0]).toMatchObject({ value: "287.12", label: "Custom · 287.12 Hz" });
  });

  it("reads a choice back, 261.63 when it is not a number", () => {
    expect([saFromChoice("196.00"), saFromChoice("300"), saFromChoice(""), saFromChoice("x")]).toEqual([196, 300, 261.63, 261.63]);
  });
});
