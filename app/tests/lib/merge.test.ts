import { describe, expect, it } from "vitest";
import { mergeChanges, replacementBetween } from "../../src/lib/merge";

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
