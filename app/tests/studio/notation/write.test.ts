import { describe, expect, it } from "vitest";
import {
  checkNotationBlock, parseNotationBlock, writeNotationBlock, type NotationBlock, type NotationSystem,
} from "../../../src/studio/notation";
import { corpusBlocks } from "../fixtures";

// The lines between the fences of a written block.
function written(text: string, system: NotationSystem = "carnatic"): string[] {
  const lines = writeNotationBlock(parseNotationBlock(text, system)).split("\n");
  return lines.slice(2, -2);
}

// Parses what the writer wrote: the opening fence gives the system.
function reparse(text: string): NotationBlock {
  const lines = text.split("\n");
  const system = lines[1] === "```hindustani" ? "hindustani" : "carnatic";
  return parseNotationBlock(lines.slice(2, -2).join("\n"), system);
}

// What the writer may change without changing the music: an empty lyric or
// meaning is written "_", which every reader takes as empty, and every octave
// is written out, so a read-back octave counts as written.
function normalised(block: NotationBlock): NotationBlock {
  const copy = structuredClone(block);
  for (const item of copy.items) {
    if (item.kind !== "row") {
      continue;
    }
    for (const cell of item.cols) {
      if (cell.kind !== "note") {
        continue;
      }
      if (cell.lyric === "") {
        cell.lyric = "_";
      }
      if (cell.meaning === "") {
        cell.meaning = "_";
      }
      delete cell.octExplicit;
    }
  }
  return copy;
}

describe("writeNotationBlock", () => {
  it("writes the header first, then rows with their lyrics, inside the fence", () => {
    const text = "type: Varnam\nraga: Mohanam\ntala: Adi\nS R G+~ , ||\nSa: a _ ka";
    expect(writeNotationBlock(parseNotationBlock(text))).toBe(
      "\n```carnatic\nraga: Mohanam\ntala: Adi\nsystem: carnatic\ntype: Varnam\nSw: S R G+~ , ||\nSa: a _ ka _\n```\n",
    );
  });

  it("writes the leading keys in their order and the others as they came, empty ones too", () => {
    expect(written("mela:\ndeity: D\ncomposer: C\nkriti: K\ntempo: 90\nsruti: C4\ntala: Adi\nraga: Kalyani\ntitle:")).toEqual([
      "raga: Kalyani", "tala: Adi", "sruti: C4", "tempo: 90", "kriti: K", "composer: C", "deity: D",
      "system: carnatic", "mela: ", "title: ",
    ]);
  });

  it.each([
    ["Ko(3): Ta Ka Dhi", "Ko(3): Ta Ka Dhi"],
    ["Ko: Ta - ka Dhim2 | __ ||", "Ko: Ta - ka Dhim2 | - ||"],
    ["Ko: T4 t3 T1 Ta Ka", "Ko: T4 T3 Ta Ta Ka"],
    ["Ko: T10 T65", "Ko: T10 T65"],
  ])("writes %j as %j", (line, expected) => {
    expect(written(line).at(-1)).toBe(expected);
  });

  it.each([
    ["S++ P--", "Sw: S++ P--"],
    ["R4", "Sw: R , , ,"],
    ["s r g S", "Sw: S R G S+"],
    ["S R ( G M ) P", "Sw: S R ( G M ) P"],
    ["( S R | G M ) | P", "Sw: ( S R ) | ( G M ) | P"],
    ["( S R ) | ( ( G ) ) M", "Sw: ( S R ) | ( ( G ) ) M"],
    ["( S ( R ) ) ( G )", "Sw: ( S ( R ) G )"],
    ["( S", "Sw: ( S )"],
    ["x ,,", "Sw: X ,,"],
    ["Sw:", "Sw: "],
  ])("writes the swaras %j as %j", (line, expected) => {
    expect(written(line).at(-1)).toBe(expected);
  });

  it("keeps meaning lines and writes missing words as _", () => {
    expect(written("S R G\nSa: sa\nMe: my lord")).toEqual(["system: carnatic", "Sw: S R G", "Sa: sa _ _", "Me: my lord _"]);
  });

  it("keeps sections and sangatis, labelled or not", () => {
    expect(written("section: Pallavi\nS\nsangati:\nR")).toEqual([
      "system: carnatic", "section: Pallavi", "Sw: S", "sangati: ", "Sw: R",
    ]);
  });

  it("writes a Hindustani block in a hindustani fence with its swaras as written", () => {
    const text = writeNotationBlock(parseNotationBlock("raga: Yaman\ntaal: Teentaal\nN- r g M S+", "hindustani"));
    expect(text).toBe(
      "\n```hindustani\nraga: Yaman\ntala: Teentaal\nsystem: hindustani\ntaal: Teentaal\nSw: N- r g M S+\n```\n",
    );
  });

  it("writes a middle octave explicitly when auto-octave would otherwise move it", () => {
    const block = parseNotationBlock("raga: Kalyani\nautooctave: on\ns m");
    expect(reparse(writeNotationBlock(block)).items).toEqual(block.items);
    expect(written("raga: Kalyani\nautooctave: on\ns m").at(-1)).toBe("Sw: S+- M+-");
  });

  // What is read back must mean what was read: the same cells, header and advice.
  it.each([
    ["ß and ſ stay unknown tokens, not Sa", "carnatic", "raga: Mohanam\nS ß ſ R ||"],
    ["an empty tala keeps a Hindustani block's taal out of its tala", "hindustani", "raga: Yaman\ntala:\ntaal: Teentaal\nS R G ||"],
    ["an empty raga stays empty", "carnatic", "raga:\ntala: Adi\nS R G M ||"],
  ] as const)("%s", (_name, system, text) => {
    const block = parseNotationBlock(text, system);
    const back = reparse(writeNotationBlock(block));
    expect(normalised(back)).toEqual(normalised(block));
    expect(checkNotationBlock(back).summary).toEqual(checkNotationBlock(block).summary);
  });

  describe.each(corpusBlocks())("round trip of $name", ({ text, system }) => {
    const block = parseNotationBlock(text, system);
    const once = writeNotationBlock(block);

    it("reads back as the same block", () => {
      expect(normalised(reparse(once))).toEqual(normalised(block));
    });

    it("writes the same text a second time", () => {
      expect(writeNotationBlock(reparse(once))).toBe(once);
    });
  });
});
