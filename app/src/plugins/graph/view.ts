// The knowledge graph over the whole window: a canvas redrawn on every
// animation frame while the simulation runs, with hover, drag and click.
// Closing it takes away everything it added to the page.

import type { VaultGraph } from "../../backend/records";
import { el } from "../../shell/frame";
import { createLayout, graphCounts, hitTest, labelShown, placeNode, simulationStep, type GraphLayout } from "./model";
import { strings } from "./strings";

/** The colours of the drawing, read from the page's theme when the view opens. */
interface Palette {
  note: string;
  tag: string;
  fg: string;
  line: string;
}

function readPalette(): Palette {
  const style = getComputedStyle(document.documentElement);
  const variable = (name: string, fallback: string) => style.getPropertyValue(name).trim() || fallback;
  return { note: variable("--accent", "#b45309"), tag: variable("--muted", "#888"), fg: variable("--fg", "#111"), line: variable("--border", "#ccc") };
}

const LABEL_FONT = "11px ui-sans-serif, system-ui, sans-serif";
// More than the label font's line height: a label whose foot lies this far below the canvas shows nothing.
const LABEL_HEIGHT = 16;

/** An open graph view. */
export interface GraphViewHandle {
  /** Stops the simulation, removes the view and every listener it added. */
  close(): void;
}

/**
 * Opens the view of a graph. `openNote` gets a clicked note's path below the
 * root; the view closes itself then, as on Escape and its Close button.
 */
export function openGraphView(graph: VaultGraph, openNote: (rel: string) => void, onClosed: () => void): GraphViewHandle {
  const counts = graphCounts(graph);
  // Styled as the buttons of the shell's questions.
  const close = el("button", "choice-btn", strings.close);
  close.id = "gv-close";
  const canvas = el("canvas", "gv-canvas");
  const overlay = el(
    "div",
    "gv-overlay",
    el("div", "gv-head", el("span", "gv-title", strings.title), el("span", "gv-counts", strings.counts(counts.notes, counts.tags, counts.links)), close),
    canvas,
  );
  document.body.append(overlay);

  const context = canvas.getContext("2d");
  const palette = readPalette();
  const listening = new AbortController();
  const { signal } = listening;
  let width = 1;
  let height = 1;
  let ratio = 1;
  let running = true;
  let frame = 0;
  let hovered = -1;
  let grabbed = -1;
  let moved = false;

  const measure = (): void => {
    const box = canvas.getBoundingClientRect();
    width = box.width;
    height = box.height;
    ratio = Math.min(window.devicePixelRatio || 1, 2);
    canvas.width = Math.max(1, Math.round(width * ratio));
    canvas.height = Math.max(1, Math.round(height * ratio));
  };
  measure();
  const layout: GraphLayout = createLayout(graph, width / 2, height / 2);

  const draw = (): void => {
    if (!context) {
      return;
    }
    drawGraph(context, layout, palette, { width, height, ratio, hovered });
  };
  const tick = (): void => {
    frame = 0;
    if (!running || document.hidden) {
      return;
    }
    simulationStep(layout, width / 2, height / 2, grabbed);
    draw();
    frame = requestAnimationFrame(tick);
  };
  const schedule = (): void => {
    if (running && frame === 0 && !document.hidden) {
      frame = requestAnimationFrame(tick);
    }
  };

  const shut = (): void => {
    if (!running) {
      return;
    }
    running = false;
    if (frame !== 0) {
      cancelAnimationFrame(frame);
    }
    listening.abort();
    overlay.remove();
    onClosed();
  };

  const pointAt = (event: MouseEvent): [number, number] => {
    const box = canvas.getBoundingClientRect();
    return [event.clientX - box.left, event.clientY - box.top];
  };
  canvas.addEventListener(
    "mousemove",
    (event) => {
      const [px, py] = pointAt(event);
      if (grabbed >= 0) {
        placeNode(layout, grabbed, px, py);
        moved = true;
        return;
      }
      hovered = hitTest(layout, px, py);
      canvas.style.cursor = hovered >= 0 ? "pointer" : "grab";
    },
    { signal },
  );
  canvas.addEventListener(
    "mousedown",
    (event) => {
      const [px, py] = pointAt(event);
      grabbed = hitTest(layout, px, py);
      moved = false;
    },
    { signal },
  );
  window.addEventListener("mouseup", () => (grabbed = -1), { signal });
  canvas.addEventListener(
    "click",
    (event) => {
      const [px, py] = pointAt(event);
      const node = layout.nodes[hitTest(layout, px, py)];
      if (node && node.kind === "note" && node.rel !== "" && !moved) {
        openNote(node.rel);
        shut();
      }
    },
    { signal },
  );
  close.addEventListener("click", shut, { signal });
  // Before every other key handler, so that Escape closes the graph and only the graph.
  document.addEventListener(
    "keydown",
    (event) => {
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        shut();
      }
    },
    { capture: true, signal },
  );
  window.addEventListener("resize", measure, { signal });
  // A hidden page does no layout work; it goes on where it stopped when shown again.
  document.addEventListener("visibilitychange", schedule, { signal });

  schedule();
  return { close: shut };
}

/** What one frame draws besides the layout. */
interface FrameSize {
  width: number;
  height: number;
  ratio: number;
  hovered: number;
}

/**
 * Draws one frame: the lines, the dots and the labels. What lies wholly
 * off the canvas is left out: a line with both ends beyond the same edge,
 * a dot beyond an edge, a label above the top or below the bottom.
 */
function drawGraph(context: CanvasRenderingContext2D, layout: GraphLayout, palette: Palette, size: FrameSize): void {
  const { nodes, x, y, radius, edges } = layout;
  const { width, height } = size;
  context.setTransform(size.ratio, 0, 0, size.ratio, 0, 0);
  context.clearRect(0, 0, width, height);

  context.globalAlpha = 0.55;
  context.strokeStyle = palette.line;
  context.lineWidth = 1;
  context.beginPath();
  for (let e = 0; e < edges.length; e += 2) {
    const xs = x[edges[e]!]!;
    const ys = y[edges[e]!]!;
    const xt = x[edges[e + 1]!]!;
    const yt = y[edges[e + 1]!]!;
    if ((xs < 0 && xt < 0) || (ys < 0 && yt < 0) || (xs > width && xt > width) || (ys > height && yt > height)) {
      continue;
    }
    context.moveTo(xs, ys);
    context.lineTo(xt, yt);
  }
  context.stroke();

  // One small path per dot: the canvas fills many small circles faster
  // than one path of them all.
  context.globalAlpha = 1;
  nodes.forEach((node, i) => {
    const reach = radius[i]! + 2;
    if (x[i]! < -reach || y[i]! < -reach || x[i]! > width + reach || y[i]! > height + reach) {
      return;
    }
    context.fillStyle = node.kind === "note" ? palette.note : palette.tag;
    context.beginPath();
    context.arc(x[i]!, y[i]!, radius[i]!, 0, Math.PI * 2);
    context.fill();
  });
  const hovered = size.hovered;
  if (hovered >= 0 && hovered < nodes.length) {
    context.strokeStyle = palette.fg;
    context.lineWidth = 2;
    context.beginPath();
    context.arc(x[hovered]!, y[hovered]!, radius[hovered]!, 0, Math.PI * 2);
    context.stroke();
  }

  context.font = LABEL_FONT;
  context.textAlign = "center";
  context.textBaseline = "bottom";
  context.fillStyle = palette.fg;
  context.globalAlpha = 0.75;
  nodes.forEach((node, i) => {
    const base = y[i]! - radius[i]! - 4;
    if (i !== hovered && labelShown(node) && base >= 0 && base <= height + LABEL_HEIGHT) {
      context.fillText(node.label, x[i]!, base);
    }
  });
  context.globalAlpha = 1;
  const node = nodes[hovered];
  if (node) {
    context.fillText(node.label, x[hovered]!, y[hovered]! - radius[hovered]! - 4);
  }
}
