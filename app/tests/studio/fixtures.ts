// Reads the notation fixtures shared by the studio's tests.

import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { NotationSystem } from "../../src/studio/notation";

const folder = join(import.meta.dirname, "fixtures");

/** The parsed JSON of a fixture file. */
export function readFixture<T>(name: string): T {
  return JSON.parse(readFileSync(join(folder, name), "utf8")) as T;
}

/** One block of the corpus: its file's name, the fence's system and the text between the fences. */
export interface CorpusBlock {
  name: string;
  system: NotationSystem;
  text: string;
}

/**
 * The corpus of whole blocks in fixtures/blocks: each file holds one fenced
 * block, "```carnatic" or "```hindustani" on its first line.
 */
export function corpusBlocks(): CorpusBlock[] {
  const dir = join(folder, "blocks");
  return readdirSync(dir)
    .filter((file) => file.endsWith(".md"))
    .sort()
    .map((file) => {
      const lines = readFileSync(join(dir, file), "utf8").split("\n");
      const fence = (lines[0] ?? "").trim();
      const close = lines.lastIndexOf("```");
      return {
        name: file.replace(/\.md$/, ""),
        system: fence === "```hindustani" ? "hindustani" : "carnatic",
        text: lines.slice(1, close).join("\n"),
      };
    });
}
