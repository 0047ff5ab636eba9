// Drawing the Backlinks panel. Stems, titles, previews and paths from notes
// enter as text.

import type { SearchHit } from "../../backend/records";
import { el, type Child } from "../../shell/frame";
import { hitLine, noteStem } from "./model";
import { strings } from "./strings";

/** Shows one muted line in the panel. */
export function showNotice(list: HTMLElement, ...text: Child[]): void {
  list.replaceChildren(el("div", "bl-empty", ...text));
}

/** Shows the notes that mention `stem`; a row's click opens its note at its line. */
export function showMentions(list: HTMLElement, stem: string, hits: readonly SearchHit[], openPath: (path: string, line?: number) => void): void {
  if (hits.length === 0) {
    showNotice(list, strings.noneStart, el("b", "", stem), strings.noneEnd);
    return;
  }
  const rows = hits.map((hit) => {
    const item = el("div", "bl-item", el("div", "bl-title", hit.title || noteStem(hit.path)), el("div", "bl-prev", hit.preview ?? ""));
    item.dataset.path = hit.path;
    item.dataset.line = String(hit.line);
    item.addEventListener("click", () => openPath(hit.path, hitLine(hit)));
    return item;
  });
  list.replaceChildren(el("div", "bl-head", strings.head(hits.length, stem)), ...rows);
}
