// A note's headings, read from its text in the page. No DOM here.

import { byteOrderMarkLength } from "../../lib";

/** A heading of a note. */
export interface Heading {
  /** 1 to 6. */
  level: number;
  text: string;
  /** 1-based line number. */
  line: number;
}

const FENCE = /^\s*(?:```|~~~)/;
const HEADING = /^(#{1,6})\s+(.*\S)\s*$/;

/**
 * The ATX headings of a text, outside fenced code (a fence of backticks or
 * tildes opens, and either kind closes). A closing run of "#" is not part of
 * the text. Underlined headings and indented "#" lines are not headings here.
 */
export function scanHeadings(text: string): Heading[] {
  const headings: Heading[] = [];
  let inFence = false;
  // A byte-order mark is no part of the first line.
  text.slice(byteOrderMarkLength(text)).split("\n").forEach((line, index) => {
    if (FENCE.test(line)) {
      inFence = !inFence;
      return;
    }
    if (inFence) {
      return;
    }
    const match = HEADING.exec(line);
    if (match) {
      const title = match[2]!.replace(/(?:^|\s+)#+$/, "").trim();
      headings.push({ level: match[1]!.length, text: title, line: index + 1 });
    }
  });
  return headings;
}

/** The filter's placeholder over a long outline. */
export function outlineFilterPlaceholder(count: number): string {
  return `Filter ${count} headings…`;
}

/** Whether a heading shows under a filter (trimmed and lower-cased by the caller). */
export function headingMatches(heading: Heading, query: string): boolean {
  return query === "" || heading.text.toLowerCase().includes(query);
}
