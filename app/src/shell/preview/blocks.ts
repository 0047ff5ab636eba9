// The rendered note cut into its top-level blocks, each keyed by the HTML
// the renderer gave it. A render cleans and completes only the blocks whose
// HTML is new, and moves the blocks it already shows for the same note, in
// the same theme and with the same transforms, from the render before: a
// small change to a long note costs a block, not the note.

import type { PreviewTransform } from "../../plugins/host";

/** A top-level block of rendered HTML: an element by its markup, or a text between blocks; `key` tells blocks apart for reuse. */
export type SourceBlock = { kind: "element"; html: string; key: string } | { kind: "text"; text: string; key: string };

/**
 * The top-level blocks of an HTML fragment, parsed inertly (a template's
 * content runs nothing and loads nothing); comments are dropped. The
 * markup of each block is only ever a key and the sanitiser's input: the
 * parsed nodes never enter the page.
 */
export function sourceBlocks(html: string): SourceBlock[] {
  const template = document.createElement("template");
  template.innerHTML = html;
  const blocks: SourceBlock[] = [];
  for (const node of template.content.childNodes) {
    if (node.nodeType === Node.ELEMENT_NODE) {
      const html = (node as Element).outerHTML;
      blocks.push({ kind: "element", html, key: html });
    } else if (node.nodeType === Node.TEXT_NODE) {
      const text = node.textContent ?? "";
      // Markup always begins with "<", so a text's key never equals an element's.
      blocks.push({ kind: "text", text, key: `\0${text}` });
    }
  }
  return blocks;
}

/** What makes shown blocks reusable: the note (its images are relative to it), the theme (of its diagrams) and the transforms run on it. */
export interface RenderContext {
  path: string | null;
  dark: boolean;
  transforms: readonly PreviewTransform[];
}

/** The blocks a finished render shows: each block's key and the nodes it became. */
export interface ShownBlocks {
  context: RenderContext;
  blocks: Map<string, Node[][]>;
}

function sameContext(a: RenderContext, b: RenderContext): boolean {
  return a.path === b.path && a.dark === b.dark && a.transforms.length === b.transforms.length && a.transforms.every((transform, index) => transform === b.transforms[index]);
}

/**
 * Takes a shown block's nodes for a key, each shown block at most once and
 * equal blocks in their order; null when there is none to reuse.
 */
export function takeShown(shown: ShownBlocks | null, context: RenderContext, key: string): Node[] | null {
  if (!shown || !sameContext(shown.context, context)) {
    return null;
  }
  return shown.blocks.get(key)?.shift() ?? null;
}

/**
 * Makes a parent's children the given nodes, in order, touching only what
 * differs: the nodes it holds that stay are neither removed nor moved when
 * they keep their order.
 */
export function patchChildren(parent: Node, nodes: readonly Node[]): void {
  const wanted = new Set(nodes);
  for (let child = parent.firstChild; child; ) {
    const next = child.nextSibling;
    if (!wanted.has(child)) {
      parent.removeChild(child);
    }
    child = next;
  }
  let cursor = parent.firstChild;
  for (const node of nodes) {
    if (node === cursor) {
      cursor = cursor.nextSibling;
    } else {
      parent.insertBefore(node, cursor);
    }
  }
}
