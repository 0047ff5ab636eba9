// The preview's render: the back end renders the note to HTML, the
// sanitiser cleans it, and the page completes it with diagrams, formulas,
// coloured code in boxes, inline images and the plugins' transforms. Every
// render replaces the whole preview; blocks it already shows unchanged are
// moved over rather than made again. A render overtaken by a newer one
// leaves the preview alone from then on.

import { renderFragment } from "../../backend";
import { currentHost, runPreviewTransforms } from "../../plugins/host";
import { documentState } from "../documents";
import { byId } from "../frame";
import { patchChildren, type RenderContext, type ShownBlocks, sourceBlocks, takeShown } from "./blocks";
import { boxCode, colourCode } from "./code";
import { drawDiagrams } from "./diagrams";
import { inlineImages } from "./images";
import { typesetMaths } from "./maths";
import { imageRequest } from "./model";
import { sanitizeNoteBlock } from "./sanitize";
import { inSlices } from "./slices";

/** Raised by every render; a render whose number is no longer the latest stops. */
let renderGeneration = 0;
/** The blocks the last finished render shows. */
let shown: ShownBlocks | null = null;

/** The element the preview renders into. */
export function previewRoot(): HTMLElement {
  return byId("preview").querySelector<HTMLElement>(".pv")!;
}

/** Whether the preview pane is shown. */
export function previewShown(): boolean {
  return !byId("preview").classList.contains("hidden");
}

/** Runs one step of a render under a performance measure of its name ("preview:<step>"), which the benchmarks read. */
function timed<T>(name: string, run: () => T): T {
  const started = performance.now();
  const result = run();
  const measure = () => performance.measure(`preview:${name}`, { start: started, end: performance.now() });
  if (result instanceof Promise) {
    void result.then(measure, measure);
  } else {
    measure();
  }
  return result;
}

/** Whether shown nodes still wait for image data (a failed image is tried again by the next render). */
function awaitsImages(nodes: readonly Node[], path: string | null): boolean {
  return nodes.some(
    (node) =>
      node instanceof Element &&
      [...node.querySelectorAll("img")].some((image) => imageRequest(image.getAttribute("src") ?? "", path) !== null),
  );
}

/** One block of the render: what it shows and its key for reuse. */
interface PlannedBlock {
  key: string;
  /** The nodes shown; for a new block, filled once it is completed. */
  nodes: Node[];
  /** A new block's holder while its nodes are cleaned and completed. */
  holder: HTMLElement | null;
}

/**
 * The blocks of the rendered HTML in order: those shown unchanged taken
 * from the last render, the others cleaned, each in a holder of its own.
 * Null when a newer render took over meanwhile.
 */
async function planBlocks(html: string, context: RenderContext, current: () => boolean): Promise<PlannedBlock[] | null> {
  const planned: PlannedBlock[] = [];
  // Taken from a copy: a render stopped half way leaves every shown block to the next one.
  const reusable: ShownBlocks | null = shown && { context: shown.context, blocks: new Map([...shown.blocks].map(([key, nodes]) => [key, [...nodes]])) };
  const done = await inSlices(
    sourceBlocks(html),
    (block) => {
      const nodes = takeShown(reusable, context, block.key);
      if (nodes && !awaitsImages(nodes, context.path)) {
        planned.push({ key: block.key, nodes, holder: null });
      } else if (block.kind === "text") {
        planned.push({ key: block.key, nodes: [document.createTextNode(block.text)], holder: null });
      } else {
        const holder = document.createElement("div");
        holder.append(sanitizeNoteBlock(block.html));
        planned.push({ key: block.key, nodes: [], holder });
      }
    },
    current,
  );
  return done ? planned : null;
}

/** The new blocks' holders, in one container for the passes that complete them. */
function newBlocks(planned: readonly PlannedBlock[]): HTMLElement {
  const container = document.createElement("div");
  container.append(...planned.flatMap((block) => (block.holder ? [block.holder] : [])));
  return container;
}

/** Runs the plugins' transforms over the preview; the blocks they changed are not reused by the next render. */
function transform(root: HTMLElement, planned: readonly PlannedBlock[]): Set<PlannedBlock> {
  const blockOf = new Map<Node, PlannedBlock>();
  for (const block of planned) {
    for (const node of block.nodes) {
      blockOf.set(node, block);
    }
  }
  const watch = new MutationObserver(() => undefined);
  watch.observe(root, { subtree: true, childList: true, attributes: true, characterData: true });
  runPreviewTransforms(currentHost(), root);
  const changed = new Set<PlannedBlock>();
  for (const record of watch.takeRecords()) {
    const touched = record.target === root ? [...record.removedNodes, ...record.addedNodes] : [record.target];
    for (let node of touched) {
      while (node.parentNode && node.parentNode !== root) {
        node = node.parentNode;
      }
      const block = blockOf.get(node);
      if (block) {
        changed.add(block);
      }
    }
  }
  watch.disconnect();
  return changed;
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
    const context: RenderContext = {
      path: documentState().currentPath,
      dark: document.documentElement.getAttribute("data-theme") === "dark",
      transforms: [...currentHost().previewTransforms],
    };
    const planned = await timed("sanitize", () => planBlocks(html, context, current));
    if (!planned || !current()) {
      return;
    }
    const fresh = newBlocks(planned);
    await timed("diagrams", () => drawDiagrams(fresh, context.dark, current));
    if (!current()) {
      return;
    }
    await timed("maths", () => typesetMaths(fresh, current));
    if (!current()) {
      return;
    }
    const languages = await timed("code", () => colourCode(fresh, current));
    if (!current()) {
      return;
    }
    timed("boxes", () => boxCode(fresh, languages));

    const root = previewRoot();
    timed("assemble", () => {
      for (const block of planned) {
        if (block.holder) {
          block.nodes = [...block.holder.childNodes];
        }
      }
      patchChildren(root, planned.flatMap((block) => block.nodes));
    });
    void inlineImages(root, current);
    const changed = timed("transforms", () => transform(root, planned));
    const blocks = new Map<string, Node[][]>();
    for (const block of planned) {
      if (!changed.has(block)) {
        blocks.set(block.key, [...(blocks.get(block.key) ?? []), block.nodes]);
      }
    }
    shown = { context, blocks };
  } catch (error) {
    // The preview keeps what it shows; the editor is unaffected.
    console.error("preview render failed:", error);
  } finally {
    if (current()) {
      pane.removeAttribute("aria-busy");
    }
  }
}
