// Listing rows for the tests: a note at a relative path, with any fields changed.

import type { FileEntry } from "../../src/backend/records";

/** A plain note of the listing at `rel` below /w, titled by its file name without ".md". */
export function fileEntry(rel: string, more: Partial<FileEntry> = {}): FileEntry {
  const name = rel.split("/").pop() ?? rel;
  return {
    name,
    path: `/w/${rel}`,
    rel,
    modified: 0,
    title: name.replace(/\.md$/, ""),
    excerpt: "",
    tags: [],
    status: null,
    pinned: false,
    encrypted: false,
    tasksDone: 0,
    tasksTotal: 0,
    ...more,
  };
}
