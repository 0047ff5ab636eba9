import { describe, expect, it } from "vitest";
import {
  eduppuPulses, entryPreview, kanakkuBlock, kanakkuView, talaChoices, type KanakkuMode,
} from "../../../src/studio/kanakku/model";

const talas = talaChoices();
const tala = (key: string) => talas.find((choice) => choice.key === key)!;
const view = (key: string, gati: number, cycles: number, eduppu: string, mode: KanakkuMode) =>
  kanakkuView({ tala: tala(key), gati, cycles, eduppuTyped: eduppu, mode });

describe("kanakku workbench", () => {
  it("offers every tala with angas, in table order, with its anga lengths", () => {
    expect(talas.map((choice) => `${choice.name} ${choice.angas.join("+")}`)).toEqual([
      "Adi 4+2+2", "Rupaka 2+4", "Triputa 3+2+2", "Jhampa 7+1+2", "Matya 4+2+4", "Dhruva 4+2+4+4", "Ata 5+5+2+2", "Eka 4",
      "Misra Chapu 3+4", "Khanda Chapu 2+3",
    ]);
  });

  it.each([
    ["adi", 4, 1, "0", "mora", "Adi = 8 aksharas × gati 4 × 1 = 32 pulses",
      ["Mora: 3×10 + 2×1 = 32", "Mora: 3×8 + 2×4 = 32"]],
    ["adi", 4, 1, "2", "mora", "Adi = 8 aksharas × gati 4 × 1 = 32 pulses − eduppu 2 = 30 to fill",
      ["Mora: 3×10 + 2×0 = 30", "Mora: 3×8 + 2×3 = 30", "Mora: 3×6 + 2×6 = 30"]],
    ["rupaka", 3, 1, "", "mora", "Rupaka = 6 aksharas × gati 3 × 1 = 18 pulses",
      ["Mora: 3×6 + 2×0 = 18", "Mora: 3×4 + 2×3 = 18"]],
    ["khanda_chapu", 5, 2, "0", "series", "Khanda Chapu = 5 aksharas × gati 5 × 2 = 50 pulses", [
      "Series: 15 + 16 + 17 (gaps 1) = 50", "Series: 14 + 16 + 18 (gaps 1) = 50", "Series: 13 + 16 + 19 (gaps 1) = 50",
      "Series: 12 + 16 + 20 (gaps 1) = 50", "Series: 13 + 14 + 15 (gaps 4) = 50", "Series: 12 + 14 + 16 (gaps 4) = 50",
      "Series: 11 + 14 + 17 (gaps 4) = 50", "Series: 10 + 14 + 18 (gaps 4) = 50",
    ]],
    ["eka", 3, 1, "x", "partition", "Eka = 4 aksharas × gati 3 × 1 = 12 pulses", [
      "Partition: 3 + 3 + 3 + 3 = 12", "Partition: 3 + 4 + 5 = 12", "Partition: 3 + 5 + 4 = 12", "Partition: 4 + 3 + 5 = 12",
      "Partition: 4 + 4 + 4 = 12", "Partition: 4 + 5 + 3 = 12", "Partition: 5 + 3 + 4 = 12", "Partition: 5 + 4 + 3 = 12",
    ]],
  ] as const)("%s in gati %i, %i cycle(s), eduppu %j: %s", (key, gati, cycles, eduppu, mode, info, titles) => {
    const shown = view(key, gati, cycles, eduppu, mode);
    expect(shown.info).toBe(info);
    expect(shown.entries.map((entry) => entry.title)).toEqual(titles);
    const lead = eduppuPulses(eduppu);
    const fill = tala(key).angas.reduce((sum, length) => sum + length, 0) * gati * cycles;
    for (const entry of shown.entries) {
      // Every entry fills the cycles exactly, after the eduppu's rests.
      expect(entry.tokens).toHaveLength(fill);
      expect(entry.tokens.slice(0, lead + 1).join(" ")).toBe([...Array<string>(lead).fill("-"), "Tha"].join(" "));
    }
  });

  it("lists at most 18 partitions", () => {
    expect(view("misra_chapu", 3, 1, "0", "partition").entries).toHaveLength(18);
    expect(view("misra_chapu", 3, 1, "0", "partition").entries[0]!.title).toBe("Partition: 3 + 3 + 3 + 3 + 3 + 3 + 3 = 21");
  });

  it("shows each mode's text for no fit when the eduppu leaves no pulses", () => {
    const texts = (["mora", "series", "partition"] as const).map((mode) => view("eka", 3, 1, "16", mode));
    expect(texts[0]!.info).toBe("Eka = 4 aksharas × gati 3 × 1 = 12 pulses − eduppu 16 = -4 to fill");
    expect(texts.map((shown) => [shown.entries.length, shown.none])).toEqual([
      [0, "No 3p+2g mora fits — try a different gati, eduppu or 2 cycles."],
      [0, "No expanding series fits this pulse count."],
      [0, "No 3/4/5 partition fits this pulse count."],
    ]);
    expect([eduppuPulses("-3"), eduppuPulses("2.7"), eduppuPulses("")]).toEqual([0, 2, 0]);
  });

  it("inserts an entry as a playable block of Ko: lines, one per cycle", () => {
    const adi = tala("adi");
    const [mora] = view("adi", 4, 1, "0", "mora").entries;
    expect(entryPreview(mora!, adi, 4)).toBe(
      "Tha dhi gi na thom tha dhi gi na thom - Tha dhi gi na thom | tha dhi gi na thom - Tha dhi | gi na thom tha dhi gi na thom ||",
    );
    expect(kanakkuBlock(mora!, adi, 4, 0)).toBe([
      "", "```carnatic", "tala: Adi", "tempo: 72", "gati: 4", "", "// Mora: 3×10 + 2×1 = 32 — Adi × gati 4",
      `Ko: ${entryPreview(mora!, adi, 4)}`, "```", "",
    ].join("\n"));
    const shown = view("adi", 4, 2, "2", "mora");
    const block = kanakkuBlock(shown.entries[0]!, adi, 4, shown.eduppu).split("\n");
    expect(block[6]).toBe(`// ${shown.entries[0]!.title} — Adi × gati 4 · eduppu 2`);
    expect(block.filter((line) => line.startsWith("Ko: "))).toHaveLength(2);
    expect(block[7]).toMatch(/^Ko: - - Tha /);
  });
});
