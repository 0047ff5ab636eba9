// Records the back end answers with, as the page reads them.

/** One note of the listing (`list_vault`), or a note of the encrypted vault as the page lists it. */
export interface FileEntry {
  name: string;
  /** Absolute path, or "vault:" and the path inside the encrypted vault. */
  path: string;
  /** "/"-separated path relative to the open folder. */
  rel: string;
  /** Seconds since the Unix epoch, with a fraction; 0 when unknown. */
  modified: number;
  title: string;
  excerpt: string;
  tags: string[];
  status: string | null;
  pinned: boolean;
  encrypted: boolean;
  tasksDone: number;
  tasksTotal: number;
}

/** One note found by a search. */
export interface SearchHit {
  path: string;
  rel: string;
  title: string;
  /** 1-based number of the first matching line. */
  line: number;
  preview: string;
  count: number;
}
