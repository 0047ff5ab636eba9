// The allow-list sanitiser that every piece of rendered note HTML passes
// before it enters the page. A note may carry raw HTML, which the renderer
// copies verbatim: nothing of it may run script, embed other documents,
// restyle or re-address the page, submit a form, or shadow the page's own
// element ids.

import DOMPurify, { type Config } from "dompurify";

/** Elements that run or embed active content, change the page's address or style, or send data away. */
export const forbiddenTags: readonly string[] = [
  "script",
  "iframe",
  "frame",
  "frameset",
  "object",
  "embed",
  "applet",
  "base",
  "meta",
  "link",
  "style",
  "form",
  "noscript",
  "template",
];

/** The prefix that keeps a note's ids and names apart from the page's own (a note's "#status" never shadows the status line). */
export const NOTE_ID_PREFIX = "user-content-";

const noteHtml: Config = {
  FORBID_TAGS: [...forbiddenTags],
  // Event handlers are never allowed; these would reach outside the preview.
  FORBID_ATTR: ["formaction", "action", "srcdoc", "ping"],
  ALLOW_DATA_ATTR: false,
  SANITIZE_DOM: true,
  SANITIZE_NAMED_PROPS: true,
};

// A sanitiser of its own for the preview's many small blocks, configured once
// (a configuration given with each call is read anew each time).
let blockPurifier: ReturnType<typeof DOMPurify> | undefined;

/** Rendered note HTML (the preview gives it one block at a time), cleaned, as nodes of this page. */
export function sanitizeNoteBlock(html: string): DocumentFragment {
  if (!blockPurifier) {
    blockPurifier = DOMPurify(window);
    blockPurifier.setConfig({ ...noteHtml, RETURN_DOM_FRAGMENT: true });
  }
  return (blockPurifier.sanitize(html) as unknown as DocumentFragment | null) ?? document.createDocumentFragment();
}

/** Rendered note HTML, cleaned, as markup (for a page rendered outside the preview). */
export function sanitizeNoteMarkup(html: string): string {
  return DOMPurify.sanitize(html, noteHtml);
}

/**
 * A diagram's drawing, cleaned again after the diagram library's own strict
 * mode: SVG with its labels (HTML inside foreignObject) and its own scoped
 * style element, nothing that runs.
 */
export function sanitizeDiagramSvg(svg: string): DocumentFragment {
  return DOMPurify.sanitize(svg, {
    USE_PROFILES: { svg: true, svgFilters: true, html: true },
    ADD_TAGS: ["foreignObject", "style"],
    HTML_INTEGRATION_POINTS: { foreignobject: true },
    FORBID_TAGS: forbiddenTags.filter((tag) => tag !== "style"),
    ALLOW_DATA_ATTR: false,
    RETURN_DOM_FRAGMENT: true,
  }) ?? document.createDocumentFragment();
}
