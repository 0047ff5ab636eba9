import { describe, expect, it } from "vitest";
import { loadStudio } from "../../../src/plugins/studio";

describe("loadStudio", () => {
  it("loads the studio once and hands every caller the same module", async () => {
    const first = loadStudio();
    expect(loadStudio()).toBe(first);
    expect(typeof (await first).registerStudio).toBe("function");
  });
});
