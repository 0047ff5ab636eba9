// Where a note's front matter lies, by the back end's rule for reading it: a
// first line "---" (trailing white space allowed, nothing before it but a
// byte-order mark), then lines up to the first one that is "---" or "..."
// (again with trailing white space allowed). A block that never closes is no
// front matter. No DOM.

import { byteOrderMarkLength, trimEndWhiteSpace } from "../../lib";

/** The front matter's three parts, as offsets into the note's text. */
export interface FrontMatterBounds {
  /** End of the opening line, before its line feed. */
  openEnd: number;
  /** Start of the closing line. */
  closeStart: number;
  /** End of the closing line, before its line feed (or the end of the text). */
  closeEnd: number;
}

/** How much text the rule reads at a time. */
const CHUNK = 4096;

/**
 * The front matter at the start of a text that `read` gives piece by piece
 * (`read(from, to)` is the text between two offsets), or null. Reads only up
 * to the closing line, or the whole text when the first line is "---" and
 * nothing closes it.
 */
export function frontMatterBounds(read: (from: number, to: number) => string, length: number): FrontMatterBounds | null {
  let lineStart = 0;
  let openEnd = -1;
  let pending = "";
  let at = 0;
  while (at < length || pending !== "") {
    const feed = pending.indexOf("\n");
    if (feed < 0 && at < length) {
      const to = Math.min(length, at + CHUNK);
      pending += read(at, to);
      at = to;
      continue;
    }
    // A line, or the last piece of text without a line feed.
    const line = feed < 0 ? pending : pending.slice(0, feed);
    const lineEnd = lineStart + line.length;
    const trimmed = trimEndWhiteSpace(line);
    if (openEnd < 0) {
      if (feed < 0 || trimmed.slice(byteOrderMarkLength(trimmed)) !== "---") {
        return null;
      }
      openEnd = lineEnd;
    } else if (trimmed === "---" || trimmed === "...") {
      return { openEnd, closeStart: lineStart, closeEnd: lineEnd };
    }
    if (feed < 0) {
      return null;
    }
    pending = pending.slice(feed + 1);
    lineStart = lineEnd + 1;
  }
  return null;
}
