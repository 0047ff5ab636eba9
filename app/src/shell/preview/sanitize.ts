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

/**
 * An exported page stands alone, outside this window's page policy: the same
 * allow-list, with the note's ids kept as written (the page has no elements
 * of ours to shadow, and the note's in-page links lead to them), and no style
 * attribute that fetches anything.
 */
const exportHtml: Config = { ...noteHtml, SANITIZE_NAMED_PROPS: false };

let exportPurifier: ReturnType<typeof DOMPurify> | undefined;

const FETCHING_STYLE = /url\s*\(|image-set\s*\(|@import/i;
const DATA_URL = /url\(\s*["']?\s*data:[^)]*\)/gi;

/** A style text with its comments gone and its escapes undone, as the browser reads it ("\\75 rl(" is "url("). */
function unescapedCss(text: string): string {
  return text
    .replace(/\/\*[\s\S]*?\*\//g, "")
    .replace(/\\([0-9a-f]{1,6})[ \t\n\r\f]?|\\([\s\S])/gi, (_, hex: string | undefined, char: string | undefined) =>
      hex === undefined ? (char ?? "") : String.fromCodePoint(Math.min(Number.parseInt(hex, 16), 0x10ffff) || 0xfffd),
    );
}

/** Whether a style attribute would make the browser fetch something (data: addresses fetch nothing). */
function styleFetches(value: string): boolean {
  return FETCHING_STYLE.test(unescapedCss(value).replace(DATA_URL, ""));
}

/** Rendered note HTML, cleaned for a page that is opened on its own (an exported or printed page), as markup. */
export function sanitizeExportMarkup(html: string): string {
  if (!exportPurifier) {
    const purifier = DOMPurify(window);
    purifier.setConfig(exportHtml);
    purifier.addHook("uponSanitizeAttribute", (_node, data) => {
      if (data.attrName === "style" && styleFetches(data.attrValue)) {
        data.keepAttr = false;
      }
    });
    exportPurifier = purifier;
  }
  return exportPurifier.sanitize(html) as unknown as string;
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
