import { describe, expect, it } from "vitest";
import type { SearchHit } from "../../../src/backend/records";
import { hitLine, mentionsOf, noteStem } from "../../../src/plugins/backlinks/model";

describe("a note's stem", () => {
  it.each([
    ["/notes/Projects/Alpha.md", "Alpha"],
    ["C:\\notes\\Beta.markdown", "Beta"],
    ["/notes/archive.2024.md", "archive.2024"],
    ["/notes/README", "README"],
    ["/notes/a.md", "a"],
    // A note of the encrypted vault is named by its path inside the vault.
    ["vault:Alpha.md", "Alpha"],
    ["vault:journal/Gamma.md", "Gamma"],
  ])("%s -> %s", (path, stem) => {
    expect(noteStem(path)).toBe(stem);
  });
});

describe("the mentions", () => {
  const hit = (path: string, line: number): SearchHit => ({ path, rel: path, title: "", line, preview: "", count: 1 });

  it("keep the search's order and leave the note itself out", () => {
    expect(mentionsOf([hit("/b.md", 1), hit("/a.md", 2), hit("/c.md", 3)], "/a.md").map((found) => found.path)).toEqual(["/b.md", "/c.md"]);
    expect(mentionsOf(null, "/a.md")).toEqual([]);
  });

  it("open at a positive whole line, else at none", () => {
    expect([hitLine(hit("/b.md", 3)), hitLine(hit("/b.md", 0)), hitLine(hit("/b.md", -2)), hitLine(hit("/b.md", 1.5))]).toEqual([3, undefined, undefined, undefined]);
  });
});
