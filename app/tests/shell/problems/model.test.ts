import { describe, expect, it } from "vitest";
import type { Diagnostic } from "../../../src/backend/records";
import { problemCountText, problemMessage, problemsTone } from "../../../src/shell/problems/model";

const diagnostic = (severity: Diagnostic["severity"]): Diagnostic => ({
  code: "heading-increment",
  severity,
  message: "heading jumps from <H1> to H3",
  line: 3,
  start: 9,
  end: 10,
});

describe("the problems list's summaries", () => {
  it.each([
    [[], "no problems", ""],
    [["info"], "1 problem", "warning"],
    [["warning", "warning"], "2 problems", "warning"],
    [["warning", "error", "warning"], "3 problems", "error"],
  ] as const)("%j", (severities, status, tone) => {
    const list = severities.map(diagnostic);
    expect(problemCountText(list.length)).toBe(status);
    expect(problemsTone(list)).toBe(tone);
  });

  it("writes the message, two spaces and the code", () => {
    expect(problemMessage(diagnostic("error"))).toBe("heading jumps from <H1> to H3  (heading-increment)");
  });
});
