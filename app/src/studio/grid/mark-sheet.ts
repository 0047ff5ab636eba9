// The window's rules for a swara's marks, in the theme's colours. They come
// from the same table as the exported pages' (model/mark-css.ts), so they are
// put into the page as a style element when the first grid is drawn.

import { styleText, swaraMarkRules } from "./model/mark-css";

const sheetId = "cn-mark-sheet";

/**
 * Adds the marks' rules to the page once. They stand before the page's own
 * style sheet: the sounding swara's highlight there outranks a mark's colour,
 * and a workspace's custom rules, which come last, outrank both.
 */
export function installMarkSheet(): void {
  if (document.getElementById(sheetId) !== null) {
    return;
  }
  const style = document.createElement("style");
  style.id = sheetId;
  style.textContent = styleText(swaraMarkRules({ fg: "var(--fg)", accent: "var(--accent)", warn: "var(--warn)" }));
  const pageSheet = document.head.querySelector('link[rel="stylesheet"], style');
  if (pageSheet === null) {
    document.head.append(style);
  } else {
    pageSheet.before(style);
  }
}
