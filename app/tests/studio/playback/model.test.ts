// Keeping the sounding swara in sight: where a block that scrolls sideways
// scrolls for a lit cell, and when it stays put.

import { describe, expect, it } from "vitest";
import { followScrollLeft } from "../../../src/studio/playback/model";

describe("followScrollLeft", () => {
  // A box showing 400 px of 1,600, and cells of 40 px.
  const box = (scrollLeft: number, scrollWidth = 1600) => ({ scrollLeft, clientWidth: 400, scrollWidth });
  const cell = (left: number) => ({ left, right: left + 40 });

  it.each([
    ["a block that fits never moves", box(0, 400), cell(380), undefined],
    ["a cell wholly in view leaves the box where it is", box(0), cell(360), undefined],
    ["so does one at the visible part's left edge", box(200), cell(200), undefined],
    ["a cell reaching past the right edge brings itself near the left, with what follows in view", box(0), cell(380), 332],
    ["a cell far past the right edge (a highlight that skipped) likewise", box(0), cell(1000), 952],
    ["the next row's first cell, out of view on the left, scrolls back to the start", box(952), cell(14), 0],
    ["a cell at the content's end scrolls no further than the box can", box(0), cell(1560), 1200],
  ] as const)("%s", (_case, scrolled, lit, expected) => {
    expect(followScrollLeft(scrolled, lit)).toBe(expected);
  });

  it("after scrolling, the cell is wholly inside the visible part", () => {
    for (let left = 0; left + 40 <= 1600; left += 37) {
      let shown = box(0);
      const target = followScrollLeft(shown, cell(left));
      if (target !== undefined) shown = box(target);
      expect(cell(left).left).toBeGreaterThanOrEqual(shown.scrollLeft);
      expect(cell(left).right).toBeLessThanOrEqual(shown.scrollLeft + shown.clientWidth);
    }
  });
});
