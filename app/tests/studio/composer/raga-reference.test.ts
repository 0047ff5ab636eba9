import { describe, expect, it } from "vitest";
import {
  chakraOption, filterReference, kritisOf, ragaCount, referenceDetail, referenceRows, type ReferenceFilter,
} from "../../../src/studio/composer/model/raga-reference";
import { ragaByName } from "../../../src/studio/notation";

const all: ReferenceFilter = { type: "all", chakra: 0, mood: "", text: "" };
const names = (filter: Partial<ReferenceFilter>) => filterReference(referenceRows, { ...all, ...filter }).map((row) => row.raga.name);

describe("raga reference", () => {
  it("lists the whole table in its order without a filter", () => {
    const rows = filterReference(referenceRows, all);
    expect(ragaCount(rows.length)).toBe("90 ragas");
    expect(rows.slice(0, 2).map((row) => row.raga.mela)).toEqual([1, 2]);
    expect(ragaCount(1)).toBe("1 raga");
  });

  it.each([
    [{ type: "melakarta", chakra: 2 }, (list: string[]) => list.map((name) => ragaByName(name)?.mela), [7, 8, 9, 10, 11, 12]],
    // Janyas carry no chakra.
    [{ type: "janya", chakra: 3 }, (list: string[]) => list, []],
  ] as const)("filters %j", (filter, view, expected) => {
    expect(view(names(filter as Partial<ReferenceFilter>))).toEqual(expected);
  });

  it("matches time and mood as well as the name, in any case", () => {
    expect(names({ text: "MORNING" })).toContain("Hanumatodi (Todi)");
    expect(names({ text: "majestic" }).length).toBeGreaterThan(0);
    expect(names({ text: "majestic", type: "janya" }).every((name) => ragaByName(name)?.type === "janya")).toBe(true);
  });

  it("files a kriti written with an alias under the table's raga and shows parts that exist", () => {
    expect(kritisOf(ragaByName("Hanumatodi")!)).toContain("Rave Himagiri Kumari (Sastri)");
    const janya = referenceRows.find((row) => row.raga.type === "janya")!.raga;
    expect(referenceDetail(janya)).not.toMatch(/mela|Chakra/);
    expect(referenceDetail(ragaByName("Todi")!)).toBe("melakarta · mela 8 · Chakra 2 Netra · Morning · Pathos, devotion");
    expect(chakraOption(2)).toBe("Chakra 2 · Netra (mela 7–12)");
  });
});
