import { describe, expect, it } from "vitest";
import { avartanaText, backCell, cellGrid, fillCell, withOctave } from "../../../src/studio/composer/model/cells";

describe("cell entry", () => {
  it("fills Adi with bars at the anga boundaries", () => {
    const grid = cellGrid("Adi", 8);
    expect([...grid.boundaries]).toEqual([4, 6]);
    for (const swara of "S R G M P D N S".split(" ")) fillCell(grid, swara);
    expect(grid.active).toBe(7);
    expect(avartanaText(grid)).toBe("S R G M | P D | N S ||\n");
  });

  it.each([
    ["Adi", 8, ", , , , | , , | , , ||\n"],
    ["", 5, ", , , , , ||\n"],
    ["Nonesuch", 8, ", , , , , , , , ||\n"],
    ["", 0, ", , , , , , , , ||\n"],
  ])("an empty %j (count %d) writes %j", (tala, count, expected) => {
    expect(avartanaText(cellGrid(tala, count))).toBe(expected);
  });

  it("steps back over empty cells and never before the first", () => {
    const grid = cellGrid("", 4);
    backCell(grid);
    expect(grid.active).toBe(0);
    fillCell(grid, "S");
    fillCell(grid, withOctave("N", -1));
    backCell(grid);
    expect([grid.active, grid.cells]).toEqual([1, ["S", "", "", ""]]);
    backCell(grid);
    expect([grid.active, grid.cells]).toEqual([0, ["", "", "", ""]]);
    backCell(grid);
    expect([grid.active, grid.cells]).toEqual([0, ["", "", "", ""]]);
    expect([withOctave("S", 1), withOctave("R1", 0)]).toEqual(["S+", "R1"]);
  });
});
