import { describe, expect, it } from "vitest";
import { compositionText, type CompositionOutline } from "../../../src/studio/composer/model/composition";

const defaults: CompositionOutline = { title: "", composer: "", raga: "", tala: "Adi", jaathi: 4, kale: 1, avartanas: 1, lyrics: true };

// The first section's lines and the header, from a generated block.
function shape(outline: Partial<CompositionOutline>) {
  const { text, tala, aksharas } = compositionText({ ...defaults, ...outline });
  const lines = text.split("\n");
  const pallavi = lines.indexOf("section: Pallavi");
  return { header: lines.slice(2, pallavi - 1), pallavi: lines.slice(pallavi + 1, lines.indexOf("", pallavi)), tala, aksharas, text };
}

describe("guided composition", () => {
  it("with the defaults writes three sections of swara and lyric cells", () => {
    const { text, aksharas } = shape({});
    expect(text).toBe([
      "", "```carnatic", "tala: Adi", "provenance: user-authored",
      ...["Pallavi", "Anupallavi", "Charanam"].flatMap((section) => [
        "", `section: ${section}`, "Sw: , , , , | , , | , , ||", "Sa: _ _ _ _ | _ _ | _ _ ||",
      ]),
      "```", "",
    ].join("\n"));
    expect(aksharas).toBe(8);
  });

  it.each([
    // The jaathi decides the laghu, and a jaathi other than 4 is the gati.
    [{ jaathi: 5 }, ["tala: Adi", "gati: 5"], "Sw: , , , , , | , , | , , ||", 9],
    [{ tala: "Triputa" }, ["tala: Triputa"], "Sw: , , , , | , , | , , ||", 8],
    // A chapu tala keeps its pattern whatever the jaathi.
    [{ tala: "Misra Chapu", jaathi: 3 }, ["tala: Misra Chapu", "gati: 3"], "Sw: , , , | , , , , ||", 7],
    [{ kale: 2, avartanas: 2, lyrics: false }, ["tala: Adi"],
      "Sw: " + [8, 4, 4, 8, 4, 4].map((n, i) => Array(n).fill(",").join(" ") + (i % 3 === 2 ? " ||" : " |")).join(" "), 16],
    [{ tala: "Nonesuch" }, ["tala: Nonesuch"], "Sw: , , , , | , , | , , ||", 8],
    [{ tala: "", raga: "Hamsadhwani", composer: "Dikshitar", title: "Vatapi" },
      ["raga: Hamsadhwani", "tala: Adi", "composer: Dikshitar", "kriti: Vatapi"], "Sw: , , , , | , , | , , ||", 8],
  ] as const)("%j", (outline, header, line, aksharas) => {
    const result = shape(outline);
    expect(result.header).toEqual([...header, "provenance: user-authored"]);
    expect(result.pallavi[0]).toBe(line);
    expect(result.pallavi).toHaveLength("lyrics" in outline && !outline.lyrics ? 1 : 2);
    expect(result.aksharas).toBe(aksharas);
  });
});
