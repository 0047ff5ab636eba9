// The preview's rules that need no page: which images are inlined and how
// their data is asked for. No DOM here.

import { VAULT_PREFIX } from "../workspace/model";

/** How an image's data is asked of the back end: a file beside a plain note, or an asset of the encrypted vault. */
export type ImageRequest = { kind: "file"; baseDir: string; rel: string } | { kind: "vault"; rel: string };

/** Sources that are not relative to the note: the web, inline data, absolute paths and the shell's own addresses. */
const NOT_RELATIVE = /^(?:https?:|data:|asset:|file:|orlumi:|\/)/i;

/** The folder of a note whose images are read: the vault-relative folder of a "vault:" note, else the file's folder. */
export function noteFolder(path: string): string {
  if (path.startsWith(VAULT_PREFIX)) {
    const rel = path.slice(VAULT_PREFIX.length);
    const at = rel.lastIndexOf("/");
    return at < 0 ? "" : rel.slice(0, at);
  }
  const at = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return at < 0 ? "" : path.slice(0, at);
}

/**
 * The request for an image's data, for the note at `notePath`; null when the
 * image is left as it is: no note, an empty or non-relative source, or
 * percent escapes that do not decode.
 */
export function imageRequest(src: string, notePath: string | null): ImageRequest | null {
  if (notePath === null || src === "" || NOT_RELATIVE.test(src)) {
    return null;
  }
  let rel: string;
  try {
    rel = decodeURIComponent(src);
  } catch {
    return null;
  }
  const folder = noteFolder(notePath);
  if (notePath.startsWith(VAULT_PREFIX)) {
    return { kind: "vault", rel: folder === "" ? rel : `${folder}/${rel}` };
  }
  return { kind: "file", baseDir: folder, rel };
}
