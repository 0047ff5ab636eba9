import { describe, expect, it } from "vitest";
import { createByteLru } from "../../src/lib";

// An entry costs its key at two bytes a character, its value's bytes and 64.
const cost = (key: string, valueBytes: number): number => key.length * 2 + valueBytes + 64;

describe("createByteLru", () => {
  it("counts what it holds and drops the least recently used to keep its bound", () => {
    const cache = createByteLru<string>(3 * cost("a", 100));
    cache.set("a", "A", 100);
    cache.set("b", "B", 100);
    cache.set("c", "C", 100);
    expect(cache.bytes).toBe(3 * cost("a", 100));
    expect(cache.get("a")).toBe("A"); // "a" is now the most recent, "b" the oldest
    cache.set("d", "D", 100);
    expect([cache.get("a"), cache.get("b"), cache.get("c"), cache.get("d")]).toEqual(["A", undefined, "C", "D"]);
    expect(cache.size).toBe(3);
    // A larger entry drops as many of the oldest as it needs.
    cache.set("e", "E", 2 * 100 + 64 + 2);
    expect([cache.get("a"), cache.get("c"), cache.get("d"), cache.get("e")]).toEqual([undefined, undefined, "D", "E"]);
    expect(cache.bytes).toBe(cost("d", 100) + cost("e", 266));
  });

  it("replaces a key's value and its count", () => {
    const cache = createByteLru<number>(1000);
    cache.set("k", 1, 500);
    cache.set("k", 2, 10);
    expect(cache.get("k")).toBe(2);
    expect(cache.bytes).toBe(cost("k", 10));
    cache.clear();
    expect([cache.size, cache.bytes, cache.get("k")]).toEqual([0, 0, undefined]);
  });

  it("never holds an entry larger than its bound, nor lets one empty it", () => {
    const cache = createByteLru<string>(1000);
    cache.set("small", "s", 10);
    cache.set("x".repeat(500), "too long a key", 0);
    cache.set("big", "too large a value", 1000);
    expect(cache.size).toBe(1);
    expect(cache.get("small")).toBe("s");
  });

  it("stays within its bound whatever is put in", () => {
    const cache = createByteLru<null>(64 * 1024);
    for (let i = 0; i < 2000; i += 1) {
      cache.set(`${i}`.padEnd((i * 37) % 3000, "x"), null, (i * 53) % 9000);
      expect(cache.bytes).toBeLessThanOrEqual(cache.limit);
    }
    expect(cache.size).toBeGreaterThan(0);
  });
});
