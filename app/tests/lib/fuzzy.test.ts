import { describe, expect, it } from "vitest";
import { fuzzyMatch, rankByMatch, splitByPositions } from "../../src/lib/fuzzy";

describe("fuzzyMatch", () => {
  it.each([
    ["abc", "ab", 7, [0, 1]],
    ["abc", "ac", 5, [0, 2]],
    ["Export to HTML", "exp", 12, [0, 1, 2]],
    ["Print / Export to PDF", "exp", 9, [8, 9, 10]],
    ["Toggle Preview", "TOG", 12, [0, 1, 2]],
    ["anything", "", 0, []],
    // Each character takes its first occurrence, not the best one.
    ["xaxab", "ab", 2, [1, 4]],
  ])("%s ~ %s scores %i", (text, query, score, positions) => {
    expect(fuzzyMatch(text, query)).toEqual({ score, positions });
  });

  it("fails when a character is missing or out of order", () => {
    expect(fuzzyMatch("abc", "abd")).toBeNull();
    expect(fuzzyMatch("abc", "ba")).toBeNull();
    expect(fuzzyMatch("", "a")).toBeNull();
  });

  it("counts positions in code points of the text as written", () => {
    // "İ" lower-cases to two code units; the positions must still index the text.
    expect(fuzzyMatch("İx😀yz", "yz")).toEqual({ score: 4, positions: [3, 4] });
    expect(splitByPositions("İx😀yz", [3, 4])).toEqual([
      { text: "İx😀", matched: false },
      { text: "yz", matched: true },
    ]);
  });
});

describe("rankByMatch", () => {
  const titles = ["Save", "Export to HTML", "Export to Word (.docx)", "Print / Export to PDF", "Help"];

  it("sorts by score and keeps list order among equals", () => {
    const ranked = rankByMatch(titles, (t) => t, "exp").map((row) => row.item);
    expect(ranked).toEqual(["Export to HTML", "Export to Word (.docx)", "Print / Export to PDF"]);
  });

  it("keeps everything in list order for an empty query, up to the limit", () => {
    expect(rankByMatch(titles, (t) => t, "").map((row) => row.item)).toEqual(titles);
    expect(rankByMatch(titles, (t) => t, "", 2).map((row) => row.item)).toEqual(titles.slice(0, 2));
  });

  it("gives no rows when nothing matches", () => {
    expect(rankByMatch(titles, (t) => t, "zzz")).toEqual([]);
  });
});
