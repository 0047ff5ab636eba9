// The page's way into the music studio. The studio is built as its own chunk
// and fetched the first time something asks for it, so the notes editor
// starts without it; its registration as the plugin "carnatic" is small and
// loads with the page.

import { createCarnaticPlugin } from "../../studio/plugin";

/**
 * The grid style sheet that exported HTML pages carry in their head, so that
 * grids look right without the interface's sheet. Loads with the page: an
 * export needs it whether or not the studio has been fetched.
 */
export { gridExportCss } from "../../studio/plugin";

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

/** The built-in plugin "carnatic": the music studio. */
export const carnaticPlugin = createCarnaticPlugin(loadStudio);
