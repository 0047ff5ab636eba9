// Links in the preview never take the window away from the notes: a link
// within the note scrolls the preview, a link to the web opens in the
// system's browser, and anything else does nothing.

import { NOTE_ID_PREFIX } from "./sanitize";

const WEB_LINK = /^(?:https?:|mailto:)/i;

/** Handles clicks on the links of the preview pane. */
export function wirePreviewLinks(preview: HTMLElement): void {
  preview.addEventListener("click", (event) => {
    const link = (event.target as Element).closest?.("a");
    if (!link || !preview.contains(link)) {
      return;
    }
    event.preventDefault();
    const href = link.getAttribute("href") ?? "";
    if (href.startsWith("#")) {
      let id = href.slice(1);
      try {
        id = decodeURIComponent(id);
      } catch {
        // Kept as written.
      }
      const target = preview.querySelector(`[id="${CSS.escape(NOTE_ID_PREFIX + id)}"]`) ?? preview.querySelector(`[id="${CSS.escape(id)}"]`);
      target?.scrollIntoView();
    } else if (WEB_LINK.test(href)) {
      // The desktop shell hands a new window's address to the system's browser.
      window.open(href, "_blank", "noopener,noreferrer");
    }
  });
}
