// The exports' rules that need no page. No DOM here.

import { VAULT_PREFIX } from "../workspace/model";

/**
 * The file name a save dialog suggests for an export: the note's path with
 * its last extension replaced (or the extension added when it has none);
 * "export.<extension>" without a note. A note of the encrypted vault has no
 * file path, so only its name is suggested.
 */
export function exportFileName(path: string | null, extension: string): string {
  if (path === null || path === "") {
    return `export.${extension}`;
  }
  let base = path;
  if (base.startsWith(VAULT_PREFIX)) {
    base = base.slice(VAULT_PREFIX.length);
    base = base.slice(Math.max(base.lastIndexOf("/"), base.lastIndexOf("\\")) + 1);
  }
  const nameStart = Math.max(base.lastIndexOf("/"), base.lastIndexOf("\\")) + 1;
  const dot = base.lastIndexOf(".");
  const stem = dot >= nameStart ? base.slice(0, dot) : base;
  return `${stem}.${extension}`;
}
