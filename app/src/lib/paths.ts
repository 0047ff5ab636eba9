// Reading paths as the page shows them.

/** The last segment of a path, "/" or "\" separated; the whole path when that is empty. */
export function fileName(path: string): string {
  const trimmed = path.replace(/[/\\]+$/, "");
  const last = trimmed.split(/[/\\]/).pop() ?? "";
  return last === "" ? path : last;
}
