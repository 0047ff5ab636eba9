// The note list's rules: statuses, sort modes, the filters, the order, the
// relative dates and the multi-selection of cards.

import type { FileEntry } from "../../../backend/records";

/** A note status: its id in the front matter, its label and colour. */
export interface NoteStatus {
  id: string;
  label: string;
  colour: string;
}

/** The statuses a note can have, in the order they are offered. */
export const noteStatuses: readonly NoteStatus[] = [
  { id: "active", label: "Active", colour: "#3fb950" },
  { id: "on-hold", label: "On Hold", colour: "#d29922" },
  { id: "completed", label: "Completed", colour: "#539bf5" },
  { id: "dropped", label: "Dropped", colour: "#8b949e" },
];

/** The status of an id; undefined for an id not in the table, which shows no dot. */
export function statusOf(id: string | null): NoteStatus | undefined {
  return noteStatuses.find((status) => status.id === id);
}

/** How the list is ordered. */
export type SortMode = "modified" | "title" | "oldest";

/** The sort modes in the order the sort button cycles through them. */
export const sortModes: readonly { id: SortMode; label: string }[] = [
  { id: "modified", label: "Modified" },
  { id: "title", label: "Title" },
  { id: "oldest", label: "Oldest" },
];

/** The mode after `mode` in cycle order (after the last comes the first). */
export function nextSortMode(mode: SortMode): SortMode {
  const at = sortModes.findIndex((candidate) => candidate.id === mode);
  return (sortModes[(at + 1) % sortModes.length] ?? sortModes[0]!).id;
}

/** The label of a sort mode. */
export function sortModeLabel(mode: SortMode): string {
  return sortModes.find((candidate) => candidate.id === mode)?.label ?? "";
}

/** What the list is narrowed to. */
export interface NoteFilters {
  /** The selected folder's relative path; "" for All Notes. */
  folderScope: string;
  pinnedOnly: boolean;
  statusFilter: string | null;
  tagFilter: string | null;
}

/** The entries of the listing that pass the filters: in the folder or below it, pinned, of the status, with the tag. */
export function filteredNotes(listing: readonly FileEntry[], filters: NoteFilters): FileEntry[] {
  const prefix = `${filters.folderScope}/`;
  return listing.filter(
    (entry) =>
      (filters.folderScope === "" || entry.rel.startsWith(prefix)) &&
      (!filters.pinnedOnly || entry.pinned) &&
      (filters.statusFilter === null || entry.status === filters.statusFilter) &&
      (filters.tagFilter === null || entry.tags.includes(filters.tagFilter)),
  );
}

/**
 * A sorted copy: by title (`compare`), oldest first or newest first; then
 * pinned entries before the others, each group keeping that order.
 */
export function sortNotes(entries: readonly FileEntry[], mode: SortMode, compare: (a: string, b: string) => number): FileEntry[] {
  const sorted = [...entries];
  if (mode === "title") {
    sorted.sort((a, b) => compare(a.title, b.title));
  } else if (mode === "oldest") {
    sorted.sort((a, b) => a.modified - b.modified);
  } else {
    sorted.sort((a, b) => b.modified - a.modified);
  }
  return sorted.sort((a, b) => Number(b.pinned) - Number(a.pinned));
}

const MINUTE = 60;
const HOUR = 3600;
const DAY = 86400;

/**
 * How long ago a time was, as a card shows it: "" for 0, "just now", whole
 * minutes, hours or days with "m ago", "h ago" or "d ago", and from a week on
 * the date as `formatDate` writes it (the month's short name and the day).
 */
export function relativeTime(seconds: number, nowSeconds: number, formatDate: (milliseconds: number) => string): string {
  if (!seconds) {
    return "";
  }
  const age = nowSeconds - seconds;
  if (age < MINUTE) {
    return "just now";
  }
  if (age < HOUR) {
    return `${Math.floor(age / MINUTE)}m ago`;
  }
  if (age < DAY) {
    return `${Math.floor(age / HOUR)}h ago`;
  }
  if (age < 7 * DAY) {
    return `${Math.floor(age / DAY)}d ago`;
  }
  return formatDate(seconds * 1000);
}

/** Selected cards and the card a Shift-click extends from. */
export interface Selection {
  readonly paths: ReadonlySet<string>;
  /** Index into the listed notes; -1 for none. */
  readonly anchor: number;
}

/** Adds or removes one card's note; it becomes the anchor. */
export function toggleSelected(selection: Selection, path: string, visible: readonly FileEntry[]): Selection {
  const paths = new Set(selection.paths);
  if (!paths.delete(path)) {
    paths.add(path);
  }
  return { paths, anchor: visible.findIndex((entry) => entry.path === path) };
}

/** Adds every card from the anchor (or the clicked one, without an anchor) to the clicked one; it becomes the anchor. */
export function selectRange(selection: Selection, entry: FileEntry, visible: readonly FileEntry[]): Selection {
  const to = visible.indexOf(entry);
  if (to < 0) {
    return selection;
  }
  const from = selection.anchor < 0 ? to : Math.min(selection.anchor, visible.length - 1);
  const paths = new Set(selection.paths);
  for (let at = Math.min(from, to); at <= Math.max(from, to); at += 1) {
    paths.add(visible[at]!.path);
  }
  return { paths, anchor: to };
}

/** The notes a card's context menu acts on: every selected card when it is one of several selected, else the card alone. */
export function menuTargets(entry: FileEntry, selection: Selection, visible: readonly FileEntry[]): FileEntry[] {
  if (selection.paths.has(entry.path) && selection.paths.size > 1) {
    return visible.filter((candidate) => selection.paths.has(candidate.path));
  }
  return [entry];
}
