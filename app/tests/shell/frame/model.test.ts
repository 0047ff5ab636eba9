import { describe, expect, it } from "vitest";
import { dragWidth, passwordProblem, resizablePanes, scrollFraction, storedWidth, widthToStore } from "../../../src/shell/frame/model";

const [sidebar, notelist] = resizablePanes as [(typeof resizablePanes)[0], (typeof resizablePanes)[0]];

describe("pane widths", () => {
  it("limits a drag to the pane's range", () => {
    expect([dragWidth(sidebar, 10), dragWidth(sidebar, 300.4), dragWidth(sidebar, 2000)]).toEqual([160, 300, 420]);
    expect([dragWidth(notelist, -5), dragWidth(notelist, 2000)]).toEqual([200, 460]);
  });

  it.each([
    [null, null],
    ["", null],
    ["0", null],
    ["abc", null],
    ["-40", null],
    ["300", 300],
    ["310px", 310],
    // Limited to the drag range, as a drag would leave them: a wide pane must not crowd the editor out.
    ["1000", 420],
    ["99999999999999999999", 420],
    ["12", 160],
  ])("stored %j restores %j", (text, width) => {
    expect(storedWidth(sidebar, text)).toBe(width);
  });

  it("stores the explicit width, or the default when there is none", () => {
    expect(widthToStore(sidebar, "301px")).toBe("301");
    expect(widthToStore(sidebar, "")).toBe("264");
    expect(widthToStore(notelist, "")).toBe("288");
  });
});

describe("scrollFraction", () => {
  it("is 0 when nothing scrolls and otherwise the share of the scrollable height", () => {
    expect(scrollFraction(0, 100, 100)).toBe(0);
    expect(scrollFraction(50, 300, 100)).toBe(0.25);
    expect(scrollFraction(500, 300, 100)).toBe(1);
  });
});

describe("the password prompt's rules", () => {
  it.each([
    ["", null, "empty"],
    ["x", null, null],
    ["", "", "empty"],
    ["seven77", "seven77", "short"],
    ["😀😀😀😀", "😀😀😀😀", null],
    ["eight888", "eight88", "mismatch"],
    ["eight888", "eight888", null],
  ] as const)("%j confirmed by %j: %s", (password, confirmation, problem) => {
    expect(passwordProblem(password, confirmation)).toBe(problem);
  });
});
