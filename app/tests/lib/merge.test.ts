import { describe, expect, it } from "vitest";
import { lineReplacements, mergeChanges, replacementBetween, type Replacement } from "../../src/lib/merge";

describe("replacementBetween", () => {
  it.each([
    ["abc", "abc", { from: 0, to: 0, insert: "" }],
    ["abc", "aXc", { from: 1, to: 2, insert: "X" }],
    ["😀b", "😀€", { from: 2, to: 3, insert: "€" }],
    ["xyz", "", { from: 0, to: 3, insert: "" }],
    ["ab", "ab!", { from: 2, to: 2, insert: "!" }],
  ])("%j -> %j is one replacement in code units", (before, after, change) => {
    expect(replacementBetween(before, after)).toEqual(change);
  });
});

describe("mergeChanges", () => {
  const base = "---\ntags: [a]\n---\n# Title\n\nBody.\n";
  it.each([
    ["nothing of mine", base, "---\ntags: [a, b]\n---\n# Title\n\nBody.\n", "---\ntags: [a, b]\n---\n# Title\n\nBody.\n"],
    ["nothing of theirs", "---\ntags: [a]\n---\n# Title\n\nBody. Mine.\n", base, "---\ntags: [a]\n---\n# Title\n\nBody. Mine.\n"],
    ["the same change on both sides", `${base}x`, `${base}x`, `${base}x`],
    [
      "theirs before mine",
      "---\ntags: [a]\n---\n# Title\n\nBody. Mine.\n",
      "---\ntags: [a, b]\n---\n# Title\n\nBody.\n",
      "---\ntags: [a, b]\n---\n# Title\n\nBody. Mine.\n",
    ],
    [
      "mine before theirs, with characters beyond one code unit",
      "---\ntags: [a]\n---\n# Title 😀\n\nBody.\n",
      "---\ntags: [a]\n---\n# Title\n\nBody. Théirs.\n",
      "---\ntags: [a]\n---\n# Title 😀\n\nBody. Théirs.\n",
    ],
  ])("joins changes in different places: %s", (_case, mine, theirs, joined) => {
    expect(mergeChanges(base, mine, theirs)).toBe(joined);
  });

  it.each([
    ["the same line changed differently", `${base.replace("Body.", "Mine.")}`, `${base.replace("Body.", "Theirs.")}`],
    ["two insertions at one point", `${base}mine`, `${base}theirs`],
    ["changes that touch", base.replace("Body.", "Mine."), base.replace("Body.", "Body!")],
  ])("refuses changes that overlap: %s", (_case, mine, theirs) => {
    expect(mergeChanges(base, mine, theirs)).toBeNull();
  });
});

describe("lineReplacements", () => {
  const apply = (text: string, changes: Replacement[]): string =>
    changes.reduceRight((out, change) => out.slice(0, change.from) + change.insert + out.slice(change.to), text);

  it.each<[string, string, string, Replacement[]]>([
    ["equal texts", "a\nb\n", "a\nb\n", []],
    ["a line added inside", "---\ntags: [a]\n---\n", "---\ntags: [a]\npinned: true\n---\n", [{ from: 14, to: 14, insert: "pinned: true\n" }]],
    [
      "a line moved past an untouched one",
      "---\nstatus: x\ntitle: T typed\n---\n",
      "---\ntitle: T typed\nstatus: y\n---\n",
      [
        { from: 4, to: 14, insert: "" },
        { from: 29, to: 29, insert: "status: y\n" },
      ],
    ],
    ["a last line without a line feed", "a\nb", "a\nb\nc", [{ from: 2, to: 3, insert: "b\nc" }]],
    ["a block put in front", "# N\n", "---\ntags: [a]\n---\n\n# N\n", [{ from: 0, to: 0, insert: "---\ntags: [a]\n---\n\n" }]],
  ])("%s: the lines both share stay untouched", (_case, before, after, changes) => {
    expect(lineReplacements(before, after)).toEqual(changes);
    expect(apply(before, changes)).toBe(after);
  });

  it("replaces a long stretch of changed lines whole rather than comparing every pair", () => {
    const before = Array.from({ length: 400 }, (_, i) => `old ${i}\n`).join("");
    const after = Array.from({ length: 400 }, (_, i) => `new ${i}\n`).join("");
    expect(lineReplacements(`keep\n${before}end`, `keep\n${after}end`)).toEqual([{ from: 5, to: 5 + before.length, insert: after }]);
  });
});
