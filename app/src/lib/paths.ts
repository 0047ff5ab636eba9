// Reading paths as the page shows them.

/** The last segment of a path, "/" or "\" separated; the whole path when that segment is empty. */
export function lastSegment(path: string): string {
  const last = path.split(/[/\\]/).pop() ?? "";
  return last === "" ? path : last;
}

/** The file name of a path: its last segment once trailing separators are cut; the whole path when that is empty. */
export function fileName(path: string): string {
  const last = lastSegment(path.replace(/[/\\]+$/, ""));
  return last === "" ? path : last;
}

/** The folder part of a "/"-separated relative path: everything before its last "/"; "" at the top. */
export function folderOf(rel: string): string {
  const at = rel.lastIndexOf("/");
  return at < 0 ? "" : rel.slice(0, at);
}
