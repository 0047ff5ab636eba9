import { describe, expect, it } from "vitest";
import { fileName } from "../../src/lib/paths";

describe("fileName", () => {
  it.each([
    ["/notes/raga.md", "raga.md"],
    ["C:\\notes\\raga.md", "raga.md"],
    ["/notes/folder/", "folder"],
    ["vault:journal/day.md", "day.md"],
    ["plain.md", "plain.md"],
    ["/", "/"],
  ])("%s is %s", (path, name) => {
    expect(fileName(path)).toBe(name);
  });
});
