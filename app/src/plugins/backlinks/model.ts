// What the Backlinks panel searches for and how it reads the answer. No DOM.

import type { SearchHit } from "../../backend/records";

const VAULT_PREFIX = "vault:";

/**
 * A note's stem: its file name without the last extension. A note of the
 * encrypted vault is named by its path inside the vault, so its "vault:"
 * address never enters the stem.
 */
export function noteStem(path: string): string {
  const inside = path.startsWith(VAULT_PREFIX) ? path.slice(VAULT_PREFIX.length) : path;
  const name = inside.slice(Math.max(inside.lastIndexOf("/"), inside.lastIndexOf("\\")) + 1);
  const dot = name.lastIndexOf(".");
  return dot < 0 ? name : name.slice(0, dot);
}

/** The notes that mention a note: the search's hits in its order, the note itself left out. */
export function mentionsOf(hits: unknown, path: string): SearchHit[] {
  return Array.isArray(hits) ? (hits as SearchHit[]).filter((hit) => hit.path !== path) : [];
}

/** The line a hit opens at: its line when that is a positive whole number, else none. */
export function hitLine(hit: SearchHit): number | undefined {
  const line = Number(hit.line);
  return Number.isInteger(line) && line > 0 ? line : undefined;
}
