// Fuzzy matching and ranking, as the command palette uses them.

/** A successful match: its score and the matched character positions. */
export interface FuzzyMatch {
  score: number;
  /** Indexes of the matched characters, counted in code points of the text. */
  positions: number[];
}

/**
 * Matches the query's characters in order against the text, each at its first
 * occurrence after the previous match, ignoring letter case. Each matched
 * character scores 1 + 2 × run (run: how many matches directly precede it in
 * an unbroken row), plus 3 at the text's first character. Null when some
 * character is missing; an empty query matches with score 0.
 *
 * Positions count code points, and each code point is lower-cased on its own,
 * so they stay valid indexes into the text as written.
 */
export function fuzzyMatch(text: string, query: string): FuzzyMatch | null {
  const needle = [...query].map((char) => char.toLowerCase());
  if (needle.length === 0) {
    return { score: 0, positions: [] };
  }
  const hay = [...text].map((char) => char.toLowerCase());
  const positions: number[] = [];
  let score = 0;
  let from = 0;
  let run = 0;
  for (const [index, char] of needle.entries()) {
    const at = hay.indexOf(char, from);
    if (at < 0) {
      return null;
    }
    run = index > 0 && at === from ? run + 1 : 0;
    score += 1 + 2 * run + (at === 0 ? 3 : 0);
    positions.push(at);
    from = at + 1;
  }
  return { score, positions };
}

/** One ranked item with its match. */
export interface Ranked<T> {
  item: T;
  positions: number[];
}

/**
 * Matches every item's text, drops the misses and sorts by score, highest
 * first, equal scores keeping list order; keeps at most `limit` rows.
 */
export function rankByMatch<T>(
  items: readonly T[],
  textOf: (item: T) => string,
  query: string,
  limit = Infinity,
): Ranked<T>[] {
  const matched: { item: T; match: FuzzyMatch }[] = [];
  for (const item of items) {
    const match = fuzzyMatch(textOf(item), query);
    if (match) {
      matched.push({ item, match });
    }
  }
  // Array.prototype.sort is stable, so equal scores keep their order.
  matched.sort((a, b) => b.match.score - a.match.score);
  return matched.slice(0, limit).map(({ item, match }) => ({ item, positions: match.positions }));
}

/** A text cut into runs of matched and unmatched characters, for highlighting. */
export interface TextRun {
  text: string;
  matched: boolean;
}

/** Splits a text at the matched positions (code point indexes). */
export function splitByPositions(text: string, positions: readonly number[]): TextRun[] {
  const marked = new Set(positions);
  const runs: TextRun[] = [];
  for (const [index, char] of [...text].entries()) {
    const matched = marked.has(index);
    const last = runs[runs.length - 1];
    if (last && last.matched === matched) {
      last.text += char;
    } else {
      runs.push({ text: char, matched });
    }
  }
  return runs;
}
