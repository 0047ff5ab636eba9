import { describe, expect, it } from "vitest";
import { loopTarget, marksLine, regionOf, setMarkA, setMarkB } from "../../../src/studio/learn/model";

describe("marks", () => {
  it("reads A 0:12.3 · B 1:15.0, and – for a missing mark", () => {
    expect(marksLine({ a: 12.34, b: 75 })).toBe("A 0:12.3 · B 1:15.0");
    expect(marksLine({})).toBe("A – · B –");
  });

  it("ignores B before A or at or before it, and drops a B that a later A passes", () => {
    expect(setMarkB({}, 5)).toEqual({});
    expect(setMarkB({ a: 5 }, 5)).toEqual({ a: 5 });
    expect(setMarkB({ a: 5 }, 7)).toEqual({ a: 5, b: 7 });
    expect(setMarkA({ a: 5, b: 7 }, 7)).toEqual({ a: 7 });
    expect(setMarkA({ a: 5, b: 7 }, 6)).toEqual({ a: 6, b: 7 });
  });

  it("loops back to A once the position reaches B, only while looping with both marks", () => {
    expect(loopTarget({ a: 1, b: 2 }, 2, true)).toBe(1);
    expect(loopTarget({ a: 1, b: 2 }, 1.9, true)).toBeUndefined();
    expect(loopTarget({ a: 1, b: 2 }, 2.5, false)).toBeUndefined();
    expect(loopTarget({ a: 1 }, 9, true)).toBeUndefined();
  });
});

describe("regionOf", () => {
  it.each([
    ["no marks: the whole recording", {}, 32_000, { from: 0, to: 32_000 }],
    ["A and B", { a: 0.5, b: 1 }, 32_000, { from: 8000, to: 16_000 }],
    ["marks closer than a sample keep one", { a: 1, b: 1.00001 }, 32_000, { from: 16_000, to: 16_001 }],
    ["A past the end keeps the last sample", { a: 5 }, 32_000, { from: 31_999, to: 32_000 }],
  ] as const)("%s", (_, marks, length, region) => {
    expect(regionOf(marks, length, 16_000)).toEqual(region);
  });
});
