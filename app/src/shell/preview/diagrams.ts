// Diagrams of the preview: every mermaid code block becomes its drawing.
// The diagram library is large, so it is fetched the first time a note has
// a diagram; it runs at its strict security level (no scripts, no click
// handlers, labels cleaned), and its drawing is cleaned once more here.

import { sanitizeDiagramSvg } from "./sanitize";

type Mermaid = (typeof import("mermaid"))["default"];

let loading: Promise<Mermaid> | undefined;

function loadMermaid(): Promise<Mermaid> {
  loading ??= import("mermaid").then(
    (module) => module.default,
    (error: unknown) => {
      loading = undefined;
      throw error;
    },
  );
  return loading;
}

/** The mermaid code blocks below root: `code.language-mermaid` directly inside a `pre`. */
function mermaidBlocks(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>("pre > code.language-mermaid")];
}

/**
 * Draws each mermaid block below root in document order, in the page's
 * theme; a block that fails stays a code block. Stops as soon as `current`
 * says a newer render has taken the preview.
 */
export async function drawDiagrams(root: HTMLElement, dark: boolean, current: () => boolean): Promise<void> {
  const blocks = mermaidBlocks(root);
  if (blocks.length === 0) {
    return;
  }
  const mermaid = await loadMermaid();
  if (!current()) {
    return;
  }
  try {
    // A diagram that fails stays a code block; the library draws no error picture of its own.
    mermaid.initialize({ startOnLoad: false, securityLevel: "strict", theme: dark ? "dark" : "default", suppressErrorRendering: true });
  } catch {
    // Drawing is still tried with the settings in force.
  }
  const stamp = Date.now();
  for (const [index, code] of blocks.entries()) {
    let svg: string;
    const id = `mmd-${stamp}-${index}`;
    try {
      ({ svg } = await mermaid.render(id, code.textContent ?? ""));
    } catch {
      // The library's scratch element of a failed drawing stays behind in the page.
      document.getElementById(`d${id}`)?.remove();
      if (!current()) {
        return;
      }
      continue;
    }
    if (!current()) {
      return;
    }
    const figure = document.createElement("div");
    figure.className = "mermaid-fig";
    figure.append(sanitizeDiagramSvg(svg));
    code.parentElement?.replaceWith(figure);
  }
}
