// The note search's rules: when a query is long enough, and the texts of the
// scope line and the hit cards.

/** The query a search box value asks for: trimmed; null under two characters (no search). */
export function searchQuery(value: string): string | null {
  const query = value.trim();
  return [...query].length < 2 ? null : query;
}

/** The scope line while searching: "Search — <n> file", "s" added unless n is 1. */
export function searchScopeText(hits: number): string {
  return `Search — ${hits} file${hits === 1 ? "" : "s"}`;
}

/** A hit's number of matching lines: "<n> match", "es" added unless n is 1. */
export function matchCountText(count: number): string {
  return `${count} match${count === 1 ? "" : "es"}`;
}
