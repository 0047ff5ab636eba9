// Bringing two changes of one text together. Two editors may hold the same
// note: the text one writes and the other's own unsaved change both start
// from the text that editor loaded, and are joined here when they do not
// touch the same part of it. A metadata change instead rewrites an editor's
// text line by line (`lineReplacements`), so that what was typed on the
// lines it leaves alone keeps its place.

import { byteToPos, isNoChange, splitEdit } from "./utf8";

/** One replacement of the code units from..to of a text. */
export interface Replacement {
  from: number;
  to: number;
  insert: string;
}

/** The one replacement that turns `before` into `after`, in code units; from = to and "" when they are equal. */
export function replacementBetween(before: string, after: string): Replacement {
  const edit = splitEdit(before, after);
  if (isNoChange(edit)) {
    return { from: 0, to: 0, insert: "" };
  }
  return { from: byteToPos(before, edit.start), to: byteToPos(before, edit.end), insert: edit.replacement };
}

function apply(text: string, change: Replacement): string {
  return text.slice(0, change.from) + change.insert + text.slice(change.to);
}

/**
 * `base` changed into `mine` in one place and into `theirs` in another: the
 * text with both changes, or null when they touch or overlap (two insertions
 * at one point count as touching), which no rule can join.
 */
export function mergeChanges(base: string, mine: string, theirs: string): string | null {
  if (mine === base) {
    return theirs;
  }
  if (theirs === base || theirs === mine) {
    return mine;
  }
  const own = replacementBetween(base, mine);
  const other = replacementBetween(base, theirs);
  if (own.to < other.from) {
    return apply(apply(base, other), own);
  }
  if (other.to < own.from) {
    return apply(apply(base, own), other);
  }
  return null;
}

/** A text cut after each line feed: its lines, each with its own line feed (the last may have none). */
function linesOf(text: string): string[] {
  return text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
}

/** Past this many pairs of lines to compare, the lines between the common start and end are replaced whole. */
const MAX_LINE_PAIRS = 40_000;

/**
 * The replacements, in code units of `before` and in order, that turn it into
 * `after` line by line: lines the two share stay untouched, also between
 * changed ones, so that a position on such a line keeps its place. Equal
 * texts give none.
 */
export function lineReplacements(before: string, after: string): Replacement[] {
  const a = linesOf(before);
  const b = linesOf(after);
  let head = 0;
  while (head < a.length && head < b.length && a[head] === b[head]) {
    head += 1;
  }
  let tail = 0;
  while (tail < a.length - head && tail < b.length - head && a[a.length - 1 - tail] === b[b.length - 1 - tail]) {
    tail += 1;
  }
  const oldLines = a.slice(head, a.length - tail);
  const newLines = b.slice(head, b.length - tail);
  let offset = a.slice(0, head).reduce((length, line) => length + line.length, 0);
  if (oldLines.length === 0 && newLines.length === 0) {
    return [];
  }
  if (oldLines.length * newLines.length > MAX_LINE_PAIRS) {
    const length = oldLines.reduce((sum, line) => sum + line.length, 0);
    return [{ from: offset, to: offset + length, insert: newLines.join("") }];
  }
  // The longest common run of lines, counted from each pair of positions to the ends.
  const rows = oldLines.length + 1;
  const columns = newLines.length + 1;
  const common = new Uint32Array(rows * columns);
  for (let i = oldLines.length - 1; i >= 0; i -= 1) {
    for (let j = newLines.length - 1; j >= 0; j -= 1) {
      common[i * columns + j] =
        oldLines[i] === newLines[j]
          ? common[(i + 1) * columns + j + 1]! + 1
          : Math.max(common[(i + 1) * columns + j]!, common[i * columns + j + 1]!);
    }
  }
  const changes: Replacement[] = [];
  let open: Replacement | null = null;
  const close = (): void => {
    if (open !== null) {
      changes.push(open);
      open = null;
    }
  };
  let i = 0;
  let j = 0;
  while (i < oldLines.length || j < newLines.length) {
    if (i < oldLines.length && j < newLines.length && oldLines[i] === newLines[j]) {
      close();
      offset += oldLines[i]!.length;
      i += 1;
      j += 1;
      continue;
    }
    open ??= { from: offset, to: offset, insert: "" };
    if (j < newLines.length && (i === oldLines.length || common[i * columns + j + 1]! >= common[(i + 1) * columns + j]!)) {
      open.insert += newLines[j]!;
      j += 1;
    } else {
      offset += oldLines[i]!.length;
      open.to = offset;
      i += 1;
    }
  }
  close();
  return changes;
}
