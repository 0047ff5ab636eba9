// Long lines in the editor. On every keystroke in a notation block the
// editor parses the block for its live grid and lints the note, and both
// cache what each line gave: typing into a long line must not make them
// swell, nor may one line of jathi shortcuts take seconds to parse.

import { setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
import { describe, expect, it } from "vitest";
import { notationLintMarks } from "../../../src/studio/grid/model/scan";
import { checkNotationBlock, parseNotationBlock, type NotationSystem } from "../../../src/studio/notation";

setFlagsFromString("--expose_gc");
const collect = runInNewContext("gc") as () => void;

function heapUsed(): number {
  collect();
  collect();
  return process.memoryUsage().heapUsed;
}

// A 10 KB swara line (with swaras outside Mohanam, so the lint marks some)
// under a block of ordinary rows.
const longLine = "S R G M | P D N S+ || ".repeat(460).slice(0, 10_000);

function keystrokes(system: NotationSystem, typed: (index: number) => string, count: number): void {
  let body = `raga: Mohanam\n${"S R G P D | S+ ||\n".repeat(20)}${longLine}`;
  for (let index = 0; index < count; index += 1) {
    body += typed(index);
    parseNotationBlock(body, system);
    notationLintMarks(["```" + system, ...body.split("\n"), "```"]);
  }
}

describe("typing at the end of a 10 KB line", () => {
  // Each keystroke makes a new 10 KB line: caches that keep them all grow by
  // about 0.4 MB a keystroke.
  it.each([
    ["swaras", "carnatic", (index: number) => "SRGM"[index % 4]!],
    ["a word that is no swara", "carnatic", () => "x"],
    ["a Hindustani word", "hindustani", () => "y"],
  ] as const)("%s in a %s block keeps the heap within 20 MB", (_name, system, typed) => {
    keystrokes(system, typed, 5); // fills whatever is filled once
    const before = heapUsed();
    keystrokes(system, typed, 100);
    expect((heapUsed() - before) / 1e6).toBeLessThan(20);
  }, 60_000);
});

describe("a 10 KB konnakkol line of T64 shortcuts", () => {
  it("parses and checks quickly into a bounded count of sollus", () => {
    const started = performance.now();
    const block = parseNotationBlock(`tala: Adi\ngati: 4\nKo: ${"T64 ".repeat(2_500)}`);
    checkNotationBlock(block);
    const elapsed = performance.now() - started;
    const item = block.items[0];
    const sollus = item?.kind === "konnakkol" ? item.sollus : [];
    // Expanded in full the line would be 160,000 sollus; 64 shortcuts fill
    // the line's bound and the other 2,436 stay one sollu each.
    expect(sollus).toHaveLength(4_096 + 2_436);
    // Generous: this takes a few milliseconds.
    expect(elapsed).toBeLessThan(1_000);
  });
});
