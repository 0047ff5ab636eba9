// Mathematics of the preview: the renderer leaves each formula's TeX source
// in an element of class math-inline or math-block; KaTeX typesets it in
// place. KaTeX is fetched the first time a note has a formula.

import { inSlices } from "./slices";

type Katex = (typeof import("katex"))["default"];

/** KaTeX's style sheet and fonts, built beside the page's scripts under this fixed name. */
const KATEX_STYLE = "/assets/katex.css";

let loading: Promise<Katex> | undefined;

/** Links KaTeX's style sheet into the page once; settles when it has loaded (or failed: formulas then show unstyled). */
function linkKatexStyle(): Promise<void> {
  return new Promise((resolve) => {
    const link = document.createElement("link");
    link.rel = "stylesheet";
    link.href = KATEX_STYLE;
    link.addEventListener("load", () => resolve());
    link.addEventListener("error", () => resolve());
    document.head.append(link);
  });
}

function loadKatex(): Promise<Katex> {
  loading ??= Promise.all([import("katex"), linkKatexStyle()]).then(
    ([module]) => module.default,
    (error: unknown) => {
      loading = undefined;
      throw error;
    },
  );
  return loading;
}

/**
 * Typesets every formula below root, display style for math-block. A formula
 * KaTeX cannot parse shows its source in KaTeX's error style; any other
 * failure leaves the element's text. Nothing happens once `current` is false.
 */
export async function typesetMaths(root: HTMLElement, current: () => boolean): Promise<void> {
  const formulas = [...root.querySelectorAll<HTMLElement>(".math-inline, .math-block")];
  if (formulas.length === 0) {
    return;
  }
  const katex = await loadKatex();
  if (!current()) {
    return;
  }
  await inSlices(
    formulas,
    (element) => {
      try {
        // KaTeX builds its markup from the TeX source without ever taking raw HTML from it.
        katex.render(element.textContent ?? "", element, {
          displayMode: element.classList.contains("math-block"),
          throwOnError: false,
          trust: false,
        });
      } catch {
        // The element keeps its source text.
      }
    },
    current,
  );
}
