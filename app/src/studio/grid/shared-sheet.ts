// The window's grid rules that the exported pages share: a swara's marks, in
// the theme's colours (model/mark-css.ts), and how a row lays out its lines
// on screen and breaks on paper (model/row-css.ts). They come from the same
// tables as the exported pages' sheet, so they are put into the page as a
// style element when the first grid is drawn.

import { printText, styleText, swaraMarkRules } from "./model/mark-css";
import { rowPaperRules, rowScreenRules } from "./model/row-css";

const sheetId = "cn-shared-sheet";

/**
 * Adds the shared rules to the page once. They stand before the page's own
 * style sheet: the sounding swara's highlight there outranks a mark's colour,
 * and a workspace's custom rules, which come last, outrank both.
 */
export function installSharedSheet(): void {
  if (document.getElementById(sheetId) !== null) {
    return;
  }
  const style = document.createElement("style");
  style.id = sheetId;
  const marks = swaraMarkRules({ fg: "var(--fg)", accent: "var(--accent)", warn: "var(--warn)" });
  style.textContent = styleText([...marks, ...rowScreenRules]) + printText(rowPaperRules);
  const pageSheet = document.head.querySelector('link[rel="stylesheet"], style');
  if (pageSheet === null) {
    document.head.append(style);
  } else {
    pageSheet.before(style);
  }
}
