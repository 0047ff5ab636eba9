// The preview's (and the exported page's) notation: each rendered
// "carnatic" or "hindustani" code block becomes its grid.

import { parseNotationBlock, type NotationSystem } from "../notation";
import { renderNotationBlock, type GridSetting } from "./render";

const systems: readonly NotationSystem[] = ["carnatic", "hindustani"];

/**
 * Replaces every notation code block below `root` by its grid, in place: the
 * code box around it (or its `pre`) gives way to the rendered block. A block
 * that cannot be read or drawn is left as code. A document without a window
 * (the exports parse their page apart from the interface, and the printed
 * page is that same page) can run nothing, so its grids carry no controls.
 */
export function carnaticPreviewTransform(root: HTMLElement): void {
  const setting: GridSetting = root.ownerDocument.defaultView === null ? "page" : "window";
  for (const system of systems) {
    for (const code of [...root.querySelectorAll(`code.language-${system}`)]) {
      const wrap = code.closest(".codewrap");
      const target = wrap !== null && root.contains(wrap) ? wrap : code.parentElement;
      if (target === null || target === root) {
        continue;
      }
      try {
        target.replaceWith(renderNotationBlock(parseNotationBlock(code.textContent ?? "", system), setting));
      } catch (error) {
        console.error("notation block could not be drawn:", error);
      }
    }
  }
}
