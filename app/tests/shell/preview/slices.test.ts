import { describe, expect, it } from "vitest";
import { inSlices } from "../../../src/shell/preview/slices";

/** Holds the thread for `ms`, as a long block's cleaning would. */
function busy(ms: number): void {
  const until = performance.now() + ms;
  while (performance.now() < until) {
    // busy
  }
}

describe("inSlices", () => {
  it("lets waiting tasks run between slices and does every item in order", async () => {
    const order: string[] = [];
    const other = new MessageChannel();
    other.port1.onmessage = () => {
      order.push("other");
      other.port1.close();
    };
    other.port2.postMessage(null);
    const done = await inSlices(
      [1, 2, 3, 4, 5, 6],
      (item) => {
        busy(5);
        order.push(String(item));
      },
      () => true,
    );
    expect(done).toBe(true);
    expect(order.filter((entry) => entry !== "other")).toEqual(["1", "2", "3", "4", "5", "6"]);
    // The task posted before the work began ran before the work ended.
    expect(order.indexOf("other")).toBeGreaterThan(0);
    expect(order.indexOf("other")).toBeLessThan(order.length - 1);
  });

  it("stops at the next slice once the work is no longer wanted", async () => {
    let wanted = true;
    const seen: number[] = [];
    const done = await inSlices(
      [1, 2, 3, 4, 5, 6, 7, 8],
      (item) => {
        busy(5);
        seen.push(item);
        wanted = false;
      },
      () => wanted,
    );
    expect(done).toBe(false);
    expect(seen.length).toBeGreaterThan(0);
    expect(seen.length).toBeLessThan(8);
  });

  it("does short work in one go, without asking", async () => {
    const seen: number[] = [];
    expect(await inSlices([1, 2, 3], (item) => seen.push(item), () => false)).toBe(true);
    expect(seen).toEqual([1, 2, 3]);
  });
});
