import { describe, expect, it } from "vitest";
import { headingMatches, outlineFilterPlaceholder, scanHeadings } from "../../../src/shell/outline/model";

describe("scanHeadings", () => {
  it("reads ATX headings with their level, text and line", () => {
    expect(scanHeadings("# One\ntext\n## Two ##\n###### Six\n####### seven\n")).toEqual([
      { level: 1, text: "One", line: 1 },
      { level: 2, text: "Two", line: 3 },
      { level: 6, text: "Six", line: 4 },
    ]);
  });

  it.each([
    ["a closing run of # goes", "# Title ###", "Title"],
    ["a heading of only #s is untitled", "## ###", ""],
    ["a # inside the text stays", "# C# notes", "C# notes"],
    ["trailing blanks and a CR go", "# Spaced  \r", "Spaced"],
  ])("%s", (_, line, text) => {
    expect(scanHeadings(line)[0]?.text).toBe(text);
  });

  it.each([
    ["underlined headings", "Title\n=====\n"],
    ["indented # lines", "  # not\n"],
    ["# without a blank after it", "#tag\n"],
    ["a bare #", "#\n"],
  ])("skips %s", (_, text) => {
    expect(scanHeadings(text)).toEqual([]);
  });

  it("reads a first heading after a byte-order mark, on line 1", () => {
    expect(scanHeadings("\ufeff# Title B\n## Two\n")).toEqual([
      { level: 1, text: "Title B", line: 1 },
      { level: 2, text: "Two", line: 2 },
    ]);
  });

  it("skips fenced code, either kind of fence closing either", () => {
    const text = "# In\n~~~\n# no\n```\n# Out\n  ```js\n# no\n```\n# Last\n";
    expect(scanHeadings(text).map((heading) => [heading.text, heading.line])).toEqual([
      ["In", 1],
      ["Out", 5],
      ["Last", 9],
    ]);
  });
});

describe("the outline's filter", () => {
  it("counts the headings in its placeholder and matches case-blind text", () => {
    expect(outlineFilterPlaceholder(9)).toBe("Filter 9 headings…");
    const heading = { level: 2, text: "Raga Kalyani", line: 3 };
    expect(headingMatches(heading, "")).toBe(true);
    expect(headingMatches(heading, "kaly")).toBe(true);
    expect(headingMatches(heading, "mohanam")).toBe(false);
  });
});
