import { describe, expect, it } from "vitest";
import {
  carnaticRagaTable, composerShortName, foldName, gamakaSymbols, hindustaniRagaByName, hindustaniRagaTable,
  kritiTable, melakartaScale, ragaByName, ragaNameList, taalByName, taalTable, talaAngaLengths, talaByName, talaNameList,
  talaTable,
} from "../../../src/studio/notation";

const ragas = Object.values(carnaticRagaTable.ragas);

describe("the Carnatic raga table", () => {
  it("holds the 72 melakartas in mela order, then 18 janyas", () => {
    expect(ragas).toHaveLength(90);
    expect(ragas.slice(0, 72).map((row) => row.mela)).toEqual(Array.from({ length: 72 }, (_, index) => index + 1));
    expect(ragas.slice(72).every((row) => row.type === "janya" && row.mela === undefined)).toBe(true);
  });

  it("gives each melakarta the scale of the published scheme", () => {
    // Independent spot checks of the scheme, one per rule.
    expect(ragaByName("Kanakangi")?.arohanam).toEqual(["S", "R1", "G1", "M1", "P", "D1", "N1", "S"]);
    expect(ragaByName("Mayamalavagowla")?.arohanam).toEqual(["S", "R1", "G3", "M1", "P", "D1", "N3", "S"]);
    expect(ragaByName("Kharaharapriya")?.arohanam).toEqual(["S", "R2", "G2", "M1", "P", "D2", "N2", "S"]);
    expect(ragaByName("Sankarabharanam")?.avarohanam).toEqual(["S", "N3", "D2", "P", "M1", "G3", "R2", "S"]);
    expect(ragaByName("Kalyani")?.arohanam).toEqual(["S", "R2", "G3", "M2", "P", "D2", "N3", "S"]);
    expect(ragaByName("Rasikapriya")?.arohanam).toEqual(["S", "R3", "G3", "M2", "P", "D3", "N3", "S"]);
    for (const row of ragas.slice(0, 72)) {
      const mela = row.mela ?? 0;
      expect(row.chakra).toBe(Math.ceil(mela / 6));
      expect(row.arohanam).toEqual(melakartaScale(mela).arohanam);
      expect(row.avarohanam).toEqual([...row.arohanam].reverse());
    }
    expect(ragaByName("Rasikapriya")?.chakraName).toBe("Aditya");
    expect(ragaByName("Kanakangi")?.chakraName).toBe("Indu");
  });

  it("keys melakartas by their folded names unless a key is given", () => {
    const keys = Object.keys(carnaticRagaTable.ragas);
    expect(keys).toContain("suryakantam");
    expect(keys).toContain("hanumatodi");
    expect(keys).toContain("kalyani");
    expect(new Set(keys).size).toBe(90);
    expect(keys.every((key) => /^[a-z0-9_]+$/.test(key))).toBe(true);
  });

  it("keeps the janyas' scales, anya swaras and notes", () => {
    const bhairavi = ragaByName("Bhairavi");
    expect(bhairavi?.parentMela).toBe(20);
    expect(bhairavi?.arohanam.join(" ")).toBe("S G2 R2 G2 M1 P D2 N2 S");
    expect(bhairavi?.anya).toEqual(["D2"]);
    expect(ragaByName("Anandabhairavi")?.anya).toEqual(["G3", "N3"]);
    expect(ragaByName("Gaula")?.pakad).toBeUndefined();
    expect(ragaByName("Mayamalavagowla")?.mood).toBe("Serene, devotional (beginner’s raga)");
  });
});

describe("look-ups by folded name", () => {
  it.each([
    ["sankara bharanam", 29], ["Shankarabharanam", 29], ["SANKARABHARANAM", 29],
    ["Todi", 8], ["Hanumatodi", 8], ["Hanumatodi (Todi)", 8], ["Kalyani", 65], ["pantuvarali", 51],
  ])("%s finds mela %i", (name, mela) => {
    expect(ragaByName(name)?.mela).toBe(mela);
  });

  it.each(["Mechakalyani", "Kamavardhani", "Dheerasankarabharanam", "Nattai", "", "Kalyanam", "constructor", "__proto__"])(
    "%j finds no Carnatic raga",
    (name) => {
      expect(ragaByName(name)).toBeUndefined();
    },
  );

  it("finds talas by key or name in any spelling", () => {
    for (const name of ["misra chapu", "Misra-Chapu", "misra_chapu"]) {
      expect(talaByName(name)).toMatchObject({ name: "Misra Chapu", aksharas: 7, pattern: "3 + 4" });
    }
    expect(talaByName(undefined)).toBeUndefined();
    expect(talaByName("toString")).toBeUndefined();
  });

  it("keeps the Carnatic and Hindustani tables apart", () => {
    expect(ragaByName("Bhairavi")?.parentMela).toBe(20);
    expect(hindustaniRagaByName("Bhairavi")?.thaat).toBe("Bhairavi");
    expect(hindustaniRagaByName("Todi")?.name).toBe("Todi (Miyan ki)");
    expect(hindustaniRagaByName("Darbari")).toBe(hindustaniRagaTable.ragas.darbari);
    expect(hindustaniRagaByName("Darbari Kanada")).toBe(hindustaniRagaTable.ragas.darbari);
    expect(taalByName("Sitarkhani")?.name).toBe("Addha");
  });

  it("folds case, blanks and punctuation away", () => {
    expect(foldName("Nata (Nattai)")).toBe("natanattai");
    expect(foldName("  Misra-Chapu_ ")).toBe("misrachapu");
  });

  it("lists the pickers' names sorted", () => {
    expect(ragaNameList).toHaveLength(90);
    expect([...ragaNameList]).toEqual([...ragaNameList].sort());
    expect(talaNameList).toEqual([
      "Adi", "Ata", "Dhruva", "Eka", "Jhampa", "Khanda Chapu", "Matya", "Misra Chapu", "Rupaka", "Triputa",
    ]);
  });
});

describe("the tala and taal tables", () => {
  it("has 10 talas whose angas add up to their aksharas", () => {
    const talas = Object.values(talaTable.talas);
    expect(talas).toHaveLength(10);
    for (const tala of talas) {
      expect(talaAngaLengths(tala).reduce((sum, length) => sum + length, 0), tala.name).toBe(tala.aksharas);
    }
  });

  it("has 11 taals whose vibhags, marks and theka fit their matras", () => {
    const taals = Object.values(taalTable.taals);
    expect(taals).toHaveLength(11);
    for (const taal of taals) {
      expect(taal.vibhags.reduce((sum, length) => sum + length, 0)).toBe(taal.matras);
      expect(taal.marks).toHaveLength(taal.vibhags.length);
      expect(taal.theka).toHaveLength(taal.matras);
    }
  });

  it("has 15 Hindustani ragas", () => {
    expect(Object.keys(hindustaniRagaTable.ragas)).toHaveLength(15);
    expect(hindustaniRagaTable.ragas.bhairav?.andolan).toEqual(["r", "d"]);
  });
});

describe("kritis and gamaka symbols", () => {
  it("lists 30 kritis with unique ids, every raga and tala found", () => {
    const kritis = kritiTable.kritis;
    expect(kritis).toHaveLength(30);
    expect(new Set(kritis.map((row) => row.id)).size).toBe(30);
    for (const row of kritis) {
      expect(ragaByName(row.raga), row.raga).toBeDefined();
      expect(talaByName(row.tala), row.tala).toBeDefined();
    }
    // Three composers, ten consecutive rows each.
    const composers = kritis.map((row) => row.composer);
    expect(new Set(composers.slice(0, 10)).size).toBe(1);
    expect(new Set(composers.slice(10, 20)).size).toBe(1);
    expect(new Set(composers.slice(20)).size).toBe(1);
    expect(new Set(composers).size).toBe(3);
    expect(kritis.find((row) => row.id === "nagumomu")).toMatchObject({ name: "Nagumomu Galavani", raga: "Abheri", tala: "Adi" });
  });

  it("shows a composer by the last word of the name", () => {
    expect(composerShortName("Muthuswami Dikshitar")).toBe("Dikshitar");
  });

  it("lists the five gamaka symbols in order", () => {
    expect([...gamakaSymbols.keys()]).toEqual(["~", "^", "/", "\\", "w"]);
  });
});
