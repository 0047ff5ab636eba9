import { describe, expect, it } from "vitest";
import {
  groupRepertoire, headerValue, repertoireEntry, setListBalance, setListName, setListNoteText, type RepertoireEntry,
} from "../../../src/studio/composer/model/repertoire";

function entry(title: string, raga = "", tala = "", extra: Partial<RepertoireEntry> = {}): RepertoireEntry {
  return { path: `/w/${title}.md`, rel: `${title}.md`, title, raga, tala, composer: "", deity: "", kriti: "", ...extra };
}

const note = { path: "/w/a.md", rel: "a.md", name: "a.md", title: "" };

describe("repertoire entries", () => {
  it("reads the header of the first carnatic block only", () => {
    const text = "# A\n```carnatic \nRaga: Kalyani\ntala:   Adi  \nraga: Todi\nS R G\n```\n```carnatic\ncomposer: X\n```";
    expect(repertoireEntry(note, text)).toMatchObject({ title: "a.md", raga: "Kalyani", tala: "Adi", composer: "" });
  });

  it.each([
    ["raga:\nraga: Todi", "Todi"],
    ["raga:", ""],
    ["  raga: Todi", ""],
    ["ragam: Todi", ""],
  ])("header %j gives %j", (block, expected) => {
    expect(headerValue(block, "raga")).toBe(expected);
  });

  it("skips a note without a carnatic block", () => {
    expect(repertoireEntry(note, "```hindustani\nraag: Yaman\n```")).toBeUndefined();
  });

  it("groups as written, in locale order with unspecified last, and filters on every field", () => {
    const entries = [entry("One", "kalyani"), entry("Two", "Kalyani"), entry("Three"), entry("Four", "Bhairavi")];
    expect(groupRepertoire(entries, "raga", "").map((group) => [group.name, group.entries.length]))
      .toEqual([["Bhairavi", 1], ["kalyani", 1], ["Kalyani", 1], ["(unspecified)", 1]]);
    expect(groupRepertoire(entries, "raga", "KALY").flatMap((group) => group.entries.map((e) => e.title)))
      .toEqual(["One", "Two"]);
  });
});

describe("setListBalance", () => {
  it.each([
    [
      [entry("A", "Kalyani", "Adi"), entry("B", "kalyani", "Adi"), entry("C", "Todi", "Rupaka")],
      [
        "3 pieces · ~24 min (rough, ~8 min each)",
        "Ragas: 2 unique of 3 — repeats present",
        "Talas: Adi×2, Rupaka×1",
        "Mela spread: 2 melakarta touched · 3 melakarta / 0 janya",
        "⚠ Pacing: 1 consecutive same-raga · 1 consecutive same-tala",
      ],
    ],
    [
      [entry("A", "Mohanam", "Rupaka"), entry("B", "", "Adi"), entry("C", "Unknown"), entry("D", "", "Adi")],
      [
        "4 pieces · ~32 min (rough, ~8 min each)",
        "Ragas: 2 unique of 2",
        "Talas: Adi×2, Rupaka×1",
        "Mela spread: 1 melakarta touched · 0 melakarta / 1 janya",
        "✓ Pacing: no adjacent repeats",
      ],
    ],
    [[entry("A")], ["1 piece · ~8 min (rough, ~8 min each)", "Ragas: 0 unique of 0", "✓ Pacing: no adjacent repeats"]],
  ])("case %#", (entries, expected) => {
    expect(setListBalance(entries)).toEqual(expected);
  });
});

describe("the set-list note", () => {
  it.each([
    [["a.md", "b/Set-list.md"], "Set-list"],
    [["SET-LIST.md", "Set-list 2.md"], "Set-list 3"],
  ])("with %j is named %s", (rels, expected) => {
    expect(setListName(rels)).toBe(expected);
  });

  it("links any file name and leaves out the balance for one piece", () => {
    const one = setListNoteText("Set-list", [entry("My Song (live)", "Kalyani", "Adi")]);
    expect(one).toBe("# Set-list\n\n> Concert set-list.\n\n1. [My Song (live)](<My Song (live).md>) — Kalyani · Adi\n");
    const odd = { ...entry("a [draft]"), rel: "x/a [draft] <1>.md" };
    const two = setListNoteText("Set-list 2", [odd, entry("B", "", "Adi")]).split("\n");
    expect(two.slice(4, 6)).toEqual(["1. [a \\[draft\\]](<x/a [draft] \\<1\\>.md>)", "2. [B](<B.md>) · Adi"]);
    expect(two.slice(6, 9)).toEqual(["", "## Balance", ""]);
    expect(two.at(-2)).toBe("- ✓ Pacing: no adjacent repeats");
  });
});
