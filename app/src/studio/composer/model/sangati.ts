// Copying a swara line into a new numbered sangati under the cursor's line.

import { rowEnd } from "./rows";

// Keys that mark a line as something other than swaras.
const lineKeys =
  /^\s*(section|sangati|sa|me|ko(\(\d\))?|raga|mela|tala|taal|thaat|mukhda|system|tempo|gati|kalai|composer|type|kriti|title|sruti|deity|language|western|autooctave|percussion|provenance)\s*:/i;

function isFence(line: string): boolean {
  return line.trim().startsWith("```");
}

function isSwaraLine(line: string): boolean {
  const at = line.indexOf("//");
  const cut = (at < 0 ? line : line.slice(0, at)).trim();
  return cut !== "" && !lineKeys.test(cut) && !cut.startsWith("```");
}

/**
 * A sangati to add: its number, the swara line to copy (trimmed, comment
 * kept), and the index of the line at whose end it goes.
 */
export interface SangatiCopy {
  number: number;
  source: string;
  after: number;
}

/**
 * The sangati for the cursor on line `index` of `lines`: the nearest swara
 * line at or above it, not past a fence, and the number one above the count
 * of "sangati:" lines back to the block's opening fence. It goes under the
 * cursor's line, or, when that line is part of a row, under the row's last
 * line, so that a row keeps its lyrics. Undefined without a swara line.
 */
export function sangatiCopy(lines: readonly string[], index: number): SangatiCopy | undefined {
  let source: string | undefined;
  for (let at = index; at >= 0; at -= 1) {
    const line = lines[at] ?? "";
    if (at < index && isFence(line)) {
      break;
    }
    if (isSwaraLine(line)) {
      source = line.trim();
      break;
    }
  }
  if (source === undefined) {
    return undefined;
  }
  let count = 0;
  for (let at = index; at >= 0; at -= 1) {
    const line = (lines[at] ?? "").trim();
    if (line.startsWith("```")) {
      break;
    }
    if (line.toLowerCase().startsWith("sangati:")) {
      count += 1;
    }
  }
  return { number: count + 1, source, after: rowEnd(lines, index) ?? index };
}

/** The text inserted at the end of the line `after` of the copy. */
export function sangatiText(copy: SangatiCopy): string {
  return `\nsangati: ${copy.number}\n${copy.source}\n`;
}
