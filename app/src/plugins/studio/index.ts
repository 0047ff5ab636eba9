// The page's way into the music studio. The studio is built as its own chunk
// and fetched the first time something asks for it, so the notes editor
// starts without it; nothing outside the studio imports it any other way.

/** The studio's export surface, once loaded. */
export type Studio = typeof import("../../studio");

let loading: Promise<Studio> | undefined;

/** Loads the studio's chunk once; a failed load is tried again by the next call. */
export function loadStudio(): Promise<Studio> {
  loading ??= import("../../studio").catch((error: unknown) => {
    loading = undefined;
    throw error;
  });
  return loading;
}
