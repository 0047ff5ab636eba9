// The shruti box's reading of its number fields.

import { describe, expect, it } from "vitest";
import { bpmFromInput, hzFromInput } from "../../../src/studio/shruti/model";

describe("the shruti box's fields", () => {
  it.each([
    ["96", 96], ["96.7", 96], ["10", 20], ["300", 240], ["", 72], ["fast", 72],
  ])("reads the bpm %j as %d", (value, bpm) => expect(bpmFromInput(value)).toBe(bpm));

  it.each([
    ["293.66", 293.66], ["", 261.63], ["x", 261.63], ["-5", 261.63],
  ])("reads the Sa %j as %d Hz", (value, hz) => expect(hzFromInput(value)).toBe(hz));
});
