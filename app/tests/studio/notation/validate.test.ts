import { describe, expect, it } from "vitest";
import { checkNotationBlock, parseNotationBlock, type NotationSystem } from "../../../src/studio/notation";
import { readFixture } from "../fixtures";

interface CheckCase { rule: string; system?: NotationSystem; text: string; summary: string[]; bad?: string[] }

describe("checkNotationBlock", () => {
  it.each(readFixture<CheckCase[]>("validate.json"))("$rule", (row) => {
    const check = checkNotationBlock(parseNotationBlock(row.text, row.system ?? "carnatic"));
    expect(check.summary).toEqual(row.summary);
    if (row.bad !== undefined) {
      expect([...check.bad.keys()].map((cell) => cell.text)).toEqual(row.bad);
    }
  });

  it("marks each offending cell by identity with its message", () => {
    const block = parseNotationBlock("raga: Mohanam\nM S M");
    const row = block.items[0];
    const check = checkNotationBlock(block);
    expect(row?.kind).toBe("row");
    if (row?.kind === "row") {
      expect(check.bad.get(row.cols[0] as never)).toBe("M not in Mohanam");
      expect(check.bad.has(row.cols[1] as never)).toBe(false);
      expect(check.bad.get(row.cols[2] as never)).toBe("M not in Mohanam");
    }
    expect(check.summary).toEqual(["M not in Mohanam"]);
  });
});
