// The preview's render: the back end renders the note to HTML, the
// sanitiser cleans it, and the page completes it with diagrams, formulas,
// coloured code in boxes, inline images and the plugins' transforms. Every
// render replaces the whole preview; a render overtaken by a newer one
// leaves the preview alone from then on.

import { renderFragment } from "../../backend";
import { currentHost, runPreviewTransforms } from "../../plugins/host";
import { byId } from "../frame";
import { boxCode, colourCode } from "./code";
import { drawDiagrams } from "./diagrams";
import { inlineImages } from "./images";
import { typesetMaths } from "./maths";
import { sanitizeNoteHtml } from "./sanitize";

/** Raised by every render; a render whose number is no longer the latest stops. */
let renderGeneration = 0;

/** The element the preview renders into. */
export function previewRoot(): HTMLElement {
  return byId("preview").querySelector<HTMLElement>(".pv")!;
}

/** Whether the preview pane is shown. */
export function previewShown(): boolean {
  return !byId("preview").classList.contains("hidden");
}

/**
 * Renders a note's text into the preview, when it is shown. Completes once
 * the render's steps have run (the images are still being inlined then), or
 * as soon as a newer render has started.
 */
export async function renderPreview(text: string): Promise<void> {
  if (!previewShown()) {
    return;
  }
  const generation = ++renderGeneration;
  const current = () => generation === renderGeneration;
  const pane = byId("preview");
  pane.setAttribute("aria-busy", "true");
  try {
    const html = await renderFragment({ text });
    if (!current()) {
      return;
    }
    const root = previewRoot();
    root.replaceChildren(sanitizeNoteHtml(html));
    await drawDiagrams(root, document.documentElement.getAttribute("data-theme") === "dark", current);
    if (!current()) {
      return;
    }
    await typesetMaths(root, current);
    if (!current()) {
      return;
    }
    const languages = await colourCode(root, current);
    if (!current()) {
      return;
    }
    boxCode(root, languages);
    void inlineImages(root, current);
    runPreviewTransforms(currentHost(), root);
  } catch (error) {
    // The preview keeps what it shows; the editor is unaffected.
    console.error("preview render failed:", error);
  } finally {
    if (current()) {
      pane.removeAttribute("aria-busy");
    }
  }
}
