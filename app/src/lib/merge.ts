// Bringing two changes of one text together. Two editors may hold the same
// note, and a metadata change rewrites a note's front matter on disk while an
// editor holds it: the text written elsewhere and the editor's own unsaved
// change both start from the text the editor loaded, and are joined here when
// they do not touch the same part of it.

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
