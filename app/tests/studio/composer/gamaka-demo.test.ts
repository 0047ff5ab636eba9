import { describe, expect, it } from "vitest";
import { demoSeconds, gamakaDemo } from "../../../src/studio/composer/model/gamaka-demo";

describe("gamaka demonstration", () => {
  it.each([
    // An automatic Sa (0) plays Ga over 261.63 Hz.
    [0, 329.63],
    [220, 277.18],
  ])("Sa %d Hz sounds Ga at about %d Hz", (sa, ga) => {
    expect(gamakaDemo("~", sa, 1.7, 0.35).note.freq).toBeCloseTo(ga, 1);
  });

  it("starts after the lead-in, carries the symbol and leaves a tail", () => {
    expect(gamakaDemo("/", 261.63, 3, 2.3)).toEqual({ note: { freq: expect.any(Number), at: 2.3, dur: 3, gamaka: "/" }, total: 5.7 });
  });

  it.each([["3", 3], ["0.8", 0.8], ["", 1.7], ["x", 1.7]])("slider %j gives %d s", (value, seconds) => {
    expect(demoSeconds(value)).toBe(seconds);
  });
});
