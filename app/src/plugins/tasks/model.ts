// The task lists of the workspace: the listing's rule for counting a note's
// task-list items, and the panel's summary of the listing. No DOM.

import type { FileEntry } from "../../backend/records";
import { WHITE_SPACE } from "../../lib";

/** Done and total task-list items of a note. */
export interface TaskCounts {
  done: number;
  total: number;
}

// A list marker, one blank, then a box: "[ ]" open, "[x]" or "[X]" done,
// followed by the end of the line or white space.
const TASK_ITEM = new RegExp(`^${WHITE_SPACE}*[-*+] ${WHITE_SPACE}*\\[([ xX])\\](?:$|${WHITE_SPACE})`);

/**
 * Counts a note's task-list items by the listing's own rule, so that counts
 * made in the page agree with those of `list_vault`: every line, front
 * matter and code included, whose first non-blank text is "-", "*" or "+",
 * one blank, optional blanks and a box.
 */
export function countTasks(text: string): TaskCounts {
  const counts: TaskCounts = { done: 0, total: 0 };
  for (const line of text.split("\n")) {
    const match = TASK_ITEM.exec(line);
    if (match) {
      counts.total += 1;
      if (match[1] !== " ") {
        counts.done += 1;
      }
    }
  }
  return counts;
}

/** One note with open tasks, as the panel lists it. */
export interface TaskRow {
  path: string;
  title: string;
  /** Whether the note's status is "active". */
  active: boolean;
  done: number;
  total: number;
  remaining: number;
  /** The note's own done percentage, rounded. */
  percent: number;
}

/** The panel's content: the workspace's counts and the notes still open. */
export interface TasksSummary {
  done: number;
  total: number;
  /** Done as a whole percentage of total; 0 when there are no tasks. */
  percent: number;
  /** Notes with open tasks: active ones first, then more remaining first, then listing order. */
  open: TaskRow[];
}

function percentOf(done: number, total: number): number {
  return total === 0 ? 0 : Math.round((done / total) * 100);
}

/**
 * Sums up the listing's task counts; `recounted` holds counts made since
 * the listing was read (a saved note's), which take the place of its own.
 */
export function summarizeTasks(files: readonly FileEntry[], recounted: ReadonlyMap<string, TaskCounts>): TasksSummary {
  const rows: TaskRow[] = [];
  let done = 0;
  let total = 0;
  for (const entry of files) {
    const counts = recounted.get(entry.path) ?? { done: entry.tasksDone, total: entry.tasksTotal };
    if (counts.total <= 0) {
      continue;
    }
    done += counts.done;
    total += counts.total;
    rows.push({
      path: entry.path,
      title: entry.title,
      active: entry.status === "active",
      done: counts.done,
      total: counts.total,
      remaining: counts.total - counts.done,
      percent: percentOf(counts.done, counts.total),
    });
  }
  // A stable sort keeps the listing's order among equals.
  const open = rows
    .filter((row) => row.remaining > 0)
    .sort((a, b) => Number(b.active) - Number(a.active) || b.remaining - a.remaining);
  return { done, total, percent: percentOf(done, total), open };
}
