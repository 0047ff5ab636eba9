import { describe, expect, it } from "vitest";
import {
  parseNotationBlock, provenanceKey, provenanceNote, usesLowerCaseConvention, type NotationBlock, type NotationRow,
} from "../../../src/studio/notation";
import { rowCode } from "../cells";

const rows = (block: NotationBlock): NotationRow[] => block.items.filter((item): item is NotationRow => item.kind === "row");
const codes = (block: NotationBlock): string[] => rows(block).map((row) => rowCode(row.cols));

describe("header lines", () => {
  it.each(["Raga: Mohanam", "RAGA:Mohanam", "raga:   Mohanam   "])("%j sets the raga", (line) => {
    expect(parseNotationBlock(line).meta.raga).toBe("Mohanam");
  });

  it("reads every header key, cuts comments and keeps the last value", () => {
    const block = parseNotationBlock([
      "sruti: C4 // tonic", "mela: 15", "thaat: Kalyan", "tempo: 90", "tempo: 96", "Composer: Someone",
      "western: relative", "autooctave: off", "provenance: user-authored", "mukhda: x", "percussion: on",
    ].join("\n"));
    expect(block.meta).toEqual({
      system: "carnatic", sruti: "C4", mela: "15", thaat: "Kalyan", tempo: "96", composer: "Someone",
      western: "relative", autooctave: "off", provenance: "user-authored", mukhda: "x", percussion: "on",
    });
    expect(block.items).toEqual([]);
  });

  it("takes the system from the fence, never from a header line", () => {
    expect(parseNotationBlock("system: hindustani").meta.system).toBe("carnatic");
    expect(parseNotationBlock("system: carnatic", "hindustani").meta.system).toBe("hindustani");
    expect(Object.keys(parseNotationBlock("raga: X\nsystem: hindustani").meta)).toEqual(["system", "raga"]);
  });

  it("copies taal into tala only when there is no tala line", () => {
    expect(parseNotationBlock("taal: Teentaal", "hindustani").meta.tala).toBe("Teentaal");
    expect(parseNotationBlock("taal: Teentaal\ntala: Adi", "hindustani").meta.tala).toBe("Adi");
  });

  it("reads an unknown key as a swara line", () => {
    const block = parseNotationBlock("foo: bar");
    expect(block.meta).toEqual({ system: "carnatic" });
    expect(rows(block)).toHaveLength(1);
  });

  it("gives an empty text a block with only its system", () => {
    expect(parseNotationBlock("")).toEqual({ meta: { system: "carnatic" }, items: [] });
  });
});

describe("items", () => {
  it("reads sections, sangatis, konnakkol lines and rows in order", () => {
    const block = parseNotationBlock([
      "section: Pallavi", "Sw: S R G", "SANGATI:", "sangati: 2 ", "Ko(3): Ta Ka Dhi", "ko: T4", "Section:",
    ].join("\n"));
    expect(block.items.map((item) => item.kind)).toEqual(["section", "row", "sangati", "sangati", "konnakkol", "konnakkol", "section"]);
    expect(block.items[0]).toEqual({ kind: "section", label: "Pallavi" });
    expect(block.items[2]).toEqual({ kind: "sangati", label: "" });
    expect(block.items[3]).toEqual({ kind: "sangati", label: "2" });
    expect(block.items[4]).toMatchObject({ kind: "konnakkol", gati: 3 });
    expect(block.items[5]).not.toHaveProperty("gati");
    expect(block.items[6]).toEqual({ kind: "section", label: "" });
  });

  it("reads Ko with two digits as a swara line", () => {
    expect(parseNotationBlock("Ko(12): Ta Ka").items[0]?.kind).toBe("row");
  });

  it("makes an empty Sw: line an empty row", () => {
    expect(parseNotationBlock("Sw:\nSa:").items).toEqual([{ kind: "row", cols: [], hasLyric: true, hasMeaning: false }]);
  });

  it("gives lyric and meaning words to note cells, extenders included, bars skipped", () => {
    const block = parseNotationBlock("S , R | G\nSa: ma _ ru | ga\nMe: my a|b");
    expect(rows(block)[0]?.cols.map((cell) => (cell.kind === "note" ? [cell.lyric, cell.meaning] : "|"))).toEqual([
      ["ma", "my"], ["_", "a|b"], ["ru", ""], "|", ["ga", ""],
    ]);
    expect(rows(block)[0]).toMatchObject({ hasLyric: true, hasMeaning: true });
  });

  it("lets a second Sa: line replace the lyrics", () => {
    const block = parseNotationBlock("S R\nSa: a b\nSa: c");
    expect(rows(block)[0]?.cols.map((cell) => (cell.kind === "note" ? cell.lyric : ""))).toEqual(["c", ""]);
  });

  it.each([
    ["after a blank line", "S R\n\nSa: sa ri"],
    ["after a section", "S R\nsection: A\nSa: sa ri"],
    ["after a comment line", "S R\n// note\nSa: sa ri"],
    ["after a header line", "S R\nraga: Mohanam\nSa: sa ri"],
  ])("ignores a Sa: line %s", (_, text) => {
    expect(rows(parseNotationBlock(text)).every((row) => !row.hasLyric)).toBe(true);
  });

  it("cuts comments from swara and lyric lines", () => {
    const block = parseNotationBlock("S R // G M\nSa: a // b");
    expect(codes(block)).toEqual(["S R"]);
    expect(rows(block)[0]?.cols.map((cell) => (cell.kind === "note" ? cell.lyric : ""))).toEqual(["a", ""]);
  });
});

describe("octaves", () => {
  it("decides the lower-case convention once for the whole block", () => {
    expect(codes(parseNotationBlock("S R G\ns r g m"))).toEqual(["S+! R+! G+!", "S! R! G! M!"]);
    expect(codes(parseNotationBlock("S R G"))).toEqual(["S R G"]);
  });

  it("ignores lower case in header, lyric, section and konnakkol lines", () => {
    const text = "raga: mohanam\nsection: pallavi\nS R\nSa: sa ri\nMe: dr\nKo: ta ka\nsangati: p";
    expect(usesLowerCaseConvention(text)).toBe(false);
    expect(usesLowerCaseConvention("Sw: S r")).toBe(true);
    expect(usesLowerCaseConvention("S R // s r")).toBe(false);
  });

  it("never applies the lower-case convention to Hindustani blocks", () => {
    expect(codes(parseNotationBlock("S r g M", "hindustani"))).toEqual(["S r_k g_k M_t"]);
  });

  it.each([
    ["Mayamalavagowla", "section: A\nN S", "N S+"],
    ["Kalyani", "S M", "S M-"],
    ["Mohanam", "S D", "S D-"],
    ["Mohanam", "S+ R", "S+! R+"],
    ["Mohanam", "P S", "P S+"],
  ])("auto-octave in %s turns %j into %j", (raga, text, expected) => {
    const block = parseNotationBlock(`raga: ${raga}\nautooctave: on\n${text}`);
    expect(codes(block).at(-1)).toBe(expected);
  });

  it("resets the auto-octave reference at a section, not at a sangati or konnakkol line", () => {
    const text = "raga: Mohanam\nautooctave: Yes\nP\nsangati: 1\nKo: Ta\nS\nsection: B\nS";
    expect(codes(parseNotationBlock(text))).toEqual(["P", "S+", "S"]);
  });

  it("works auto-octave in Hindustani blocks by their own semitones", () => {
    expect(codes(parseNotationBlock("autooctave: 1\nS N", "hindustani"))).toEqual(["S N-"]);
  });

  it("leaves octaves alone when auto-octave is not on", () => {
    expect(codes(parseNotationBlock("raga: Kalyani\nautooctave: maybe\nS M"))).toEqual(["S M"]);
  });
});

describe("provenance", () => {
  it.each([
    ["ai-generated-draft (from memory)", "ai-generated-draft", "from memory"],
    ["AI-Generated-Draft(from memory)", "ai-generated-draft", "from memory"],
    ["user-authored", "user-authored", ""],
    ["user-transcribed  from a 1960 recording ", "user-transcribed", "from a 1960 recording"],
  ])("%j has the key %j and the note %j", (provenance, key, note) => {
    const meta = parseNotationBlock(`provenance: ${provenance}`).meta;
    expect(provenanceKey(meta)).toBe(key);
    expect(provenanceNote(meta)).toBe(note);
  });
});

describe("robustness", () => {
  it("never throws, whatever the text", () => {
    const pieces = ["S", "(", ")", "|", "||", ",", ";", "Sa:", "Me:", "Ko:", "Ko(3):", "T9", "raga:", "//", "\n", " ", "x", "+", "~", "\\"];
    let seed = 7;
    for (let round = 0; round < 300; round += 1) {
      let text = "";
      for (let count = 0; count < 40; count += 1) {
        seed = (seed * 1103515245 + 12345) % 2 ** 31;
        text += pieces[seed % pieces.length];
      }
      expect(() => parseNotationBlock(`autooctave: on\n${text}`)).not.toThrow();
    }
  });
});
