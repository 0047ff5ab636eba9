// Where a tool may put a new line near a swara row without parting the row
// from the lines that belong to it.

import { classifyLine, cutComment, joinsRow } from "../../notation/index";

type LineKind = "fence" | "konnakkol" | "joins" | "swaras" | "other";

function lineKind(line: string): LineKind {
  if (line.trim().startsWith("```")) {
    return "fence";
  }
  const classified = classifyLine(cutComment(line));
  if (joinsRow(classified)) {
    return "joins";
  }
  return classified.kind === "konnakkol" || classified.kind === "swaras" ? classified.kind : "other";
}

/**
 * The index of the last line that goes with the swara row that line `index`
 * of `lines` is part of: the swara line, the lyric and meaning lines the
 * parser gives to it, and the konnakkol lines right under them (the row's
 * own accompaniment). Undefined when the line is part of no row: a blank,
 * heading, header or fence line, or a lyric or konnakkol line with no row
 * right above it. A new line goes after the returned one, never between.
 */
export function rowEnd(lines: readonly string[], index: number): number | undefined {
  const kindAt = (at: number): LineKind | undefined => (at >= 0 && at < lines.length ? lineKind(lines[at]!) : undefined);
  let start = index;
  while (kindAt(start) === "konnakkol") {
    start -= 1;
  }
  while (kindAt(start) === "joins") {
    start -= 1;
  }
  if (kindAt(start) !== "swaras") {
    return undefined;
  }
  let end = start;
  while (kindAt(end + 1) === "joins") {
    end += 1;
  }
  while (kindAt(end + 1) === "konnakkol") {
    end += 1;
  }
  return end;
}
