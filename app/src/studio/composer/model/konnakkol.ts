// Konnakkol lines for the five jathis and where a line goes in a note.

import { jathiSyllables } from "../../notation/index";
import { rowEnd } from "./rows";

/** A jathi offered by the konnakkol tool. */
export interface KonnakkolJathi {
  count: number;
  name: string;
  syllables: readonly string[];
}

/** The jathis in the order offered. */
export const konnakkolJathis: readonly KonnakkolJathi[] = (
  [[3, "Tisra"], [4, "Chatusra"], [5, "Khanda"], [7, "Misra"], [9, "Sankeerna"]] as const
).map(([count, name]) => ({ count, name, syllables: jathiSyllables.get(count) ?? [] }));

/** Two groups of a jathi with a bar and a closing double bar. */
export function jathiLine(jathi: KonnakkolJathi): string {
  const group = jathi.syllables.join(" ");
  return `Ko: ${group} | ${group} ||`;
}

/** The line of the blank choice. */
export const blankKonnakkolLine = "Ko: ";

/** Where the cursor stands among the note's fenced blocks. */
export type FenceState =
  | { kind: "outside" }
  | { kind: "carnatic" }
  /** Inside another fenced block, which ends after `closeEnd` (the end of its closing fence line, or of the text). */
  | { kind: "other"; closeEnd: number };

const carnaticOpener = /^```carnatic(?![\w-])/;
const fenceOpener = /^(`{3,}|~{3,})/;

/**
 * The fenced block the cursor (a position in `text`) lies in. A carnatic
 * block opens at a line beginning "```carnatic" (the word ending there) and
 * closes at a line of exactly three backticks; any other fence closes at a
 * line of at least as many of its own characters.
 */
export function fenceStateAt(text: string, cursor: number): FenceState {
  const before = text.slice(0, cursor).split("\n");
  let open: { carnatic: boolean; fence: string; line: number } | undefined;
  before.forEach((line, index) => {
    const trimmed = line.trim();
    if (open === undefined) {
      const fence = fenceOpener.exec(trimmed)?.[1];
      if (fence !== undefined) {
        open = { carnatic: carnaticOpener.test(trimmed), fence, line: index };
      }
    } else if (closes(line, open)) {
      open = undefined;
    }
  });
  const found = open as { carnatic: boolean; fence: string; line: number } | undefined;
  if (found === undefined) {
    return { kind: "outside" };
  }
  if (found.carnatic) {
    return { kind: "carnatic" };
  }
  // Another block: find its closing fence from the cursor's line on.
  const cursorLine = before.length - 1;
  const lines = text.split("\n");
  let start = cursor - before[cursorLine]!.length;
  for (let index = cursorLine; index < lines.length; index += 1) {
    const line = lines[index]!;
    if (index !== found.line && closes(line, found)) {
      return { kind: "other", closeEnd: start + line.length };
    }
    start += line.length + 1;
  }
  return { kind: "other", closeEnd: text.length };
}

function closes(line: string, open: { carnatic: boolean; fence: string }): boolean {
  const trimmed = line.trim();
  if (open.carnatic) {
    return trimmed === "```";
  }
  return trimmed.length >= open.fence.length && [...trimmed].every((char) => char === open.fence[0]);
}

/** A position and the text to insert there. */
export interface Insertion {
  at: number;
  text: string;
}

/** A complete playable block holding one konnakkol line. */
export function konnakkolBlock(line: string): string {
  return "\n```carnatic\ntala: Adi\ntempo: 80\n\n" + line + "\n```\n";
}

/**
 * Where and what to insert for a konnakkol line: inside a carnatic block the
 * line on its own line at the cursor, or, when the cursor's line is part of
 * a swara row, under the row's last line, so that the line never parts the
 * row from its lyrics; elsewhere a new block at the cursor, or, with the
 * cursor inside another fenced block, after that block's closing fence so
 * that the block is never split.
 */
export function konnakkolInsertion(text: string, cursor: number, line: string): Insertion {
  const state = fenceStateAt(text, cursor);
  switch (state.kind) {
    case "carnatic":
      return { at: underRow(text, cursor), text: "\n" + line + "\n" };
    case "other":
      return { at: state.closeEnd, text: konnakkolBlock(line) };
    default:
      return { at: cursor, text: konnakkolBlock(line) };
  }
}

// The end of the row the cursor's line is part of, or the cursor itself.
function underRow(text: string, cursor: number): number {
  const lines = text.split("\n");
  const index = text.slice(0, cursor).split("\n").length - 1;
  const end = rowEnd(lines, index);
  if (end === undefined) {
    return cursor;
  }
  return lines.slice(0, end + 1).reduce((at, each) => at + each.length + 1, -1);
}
