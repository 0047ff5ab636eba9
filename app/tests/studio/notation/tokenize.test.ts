import { describe, expect, it } from "vitest";
import {
  jathiSollus, matchSwaras, maxLineSollus, tokenizeKonnakkolLine, tokenizeSwaraLine,
} from "../../../src/studio/notation";
import { rowCode, solluCode } from "../cells";
import { readFixture } from "../fixtures";

interface SwaraCase { rule: string; line: string; lower?: boolean; hindustani?: boolean; cells: string }
interface SolluCase { rule: string; line: string; sollus: string }

describe("tokenizeSwaraLine", () => {
  it.each(readFixture<SwaraCase[]>("tokenize.json"))("$rule: $line", (row) => {
    const cells = tokenizeSwaraLine(row.line, { lowerCase: row.lower ?? false, hindustani: row.hindustani ?? false });
    expect(rowCode(cells)).toBe(row.cells);
  });

  it("gives plain records: an unmatched token has no octave, a swara outside parentheses no speed", () => {
    expect(tokenizeSwaraLine("x S", { lowerCase: false, hindustani: false })).toEqual([
      { kind: "note", text: "X" },
      { kind: "note", text: "S", octave: 0, octExplicit: false },
    ]);
  });
});

describe("matchSwaras", () => {
  it("reports each match's place, swara, suffix and kaarvai", () => {
    expect(matchSwaras("xR2+~3Pw")).toEqual([
      { index: 1, length: 5, swara: "R2", suffix: "+~", kaarvai: 3 },
      { index: 6, length: 2, swara: "P", suffix: "w", kaarvai: 0 },
    ]);
  });
});

describe("tokenizeKonnakkolLine", () => {
  it.each(readFixture<SolluCase[]>("konnakkol.json"))("$rule: $line", (row) => {
    expect(tokenizeKonnakkolLine(row.line).map(solluCode).join(" ")).toBe(row.sollus);
  });

  it("expands shortcuts only while the line keeps within its bound of sollus", () => {
    // 63 × 64 + 63 = 4,095 sollus: "T1" reaches the bound, "T2" would pass it.
    const sollus = tokenizeKonnakkolLine(`${"T64 ".repeat(63)}T63 T1 T2 Ta - T3`);
    expect(maxLineSollus).toBe(4_096);
    expect(sollus.slice(4_094).map(solluCode).join(" ")).toBe("Dhi Ta* T2* Ta* - T3*");
  });

  it("makes a rest a silent pulse with the text -", () => {
    expect(tokenizeKonnakkolLine("_")).toEqual([{ kind: "sollu", text: "-", rest: true }]);
  });
});

describe("jathiSollus", () => {
  it.each([
    [0, ""],
    [2, "Ta Ka"],
    [3, "Ta Ki Ta"],
    [7, "Ta Ki Ta Ta Ka Dhi Mi"],
    [9, "Ta Ka Dhi Mi Ta Ka Ta Ki Ta"],
    [11, "Ta Ka Dhi Mi Ta Ka Dhi Mi Ta Ka Dhi"],
  ])("jathi %i", (count, syllables) => {
    expect(jathiSollus(count).join(" ")).toBe(syllables);
  });
});
