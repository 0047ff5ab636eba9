// The knowledge graph's layout: nodes and edges from the back end's graph,
// their first positions, one step of the force simulation, and hit tests.
// Positions are CSS pixels of the canvas. No DOM.

import { quadtree, type QuadtreeInternalNode, type QuadtreeLeaf } from "d3-quadtree";
import type { GraphNode, VaultGraph } from "../../backend/records";

/** The graph as the view simulates and draws it; per-node values in arrays indexed like `nodes`. */
export interface GraphLayout {
  nodes: readonly GraphNode[];
  radius: Float64Array;
  x: Float64Array;
  y: Float64Array;
  vx: Float64Array;
  vy: Float64Array;
  /** Edge i joins nodes edges[2i] and edges[2i + 1]: the links whose two ends are known nodes. */
  edges: Int32Array;
  /** The node indices 0, 1, …, for the spatial index of large graphs. */
  order: number[];
}

/** What the view's header counts: nodes by kind, and every link of the answer, drawn or not. */
export interface GraphCounts {
  notes: number;
  tags: number;
  links: number;
}

/** A dot's radius in pixels: 4, growing with its links up to 13. */
export function nodeRadius(degree: number): number {
  return 4 + Math.min(9, degree * 1.4);
}

/** The header's counts of an answer. */
export function graphCounts(graph: VaultGraph): GraphCounts {
  const notes = graph.nodes.filter((node) => node.kind === "note").length;
  return { notes, tags: graph.nodes.length - notes, links: graph.links.length };
}

/**
 * The layout of an answer around a centre: node i at the golden angle times
 * i, 40 + 8√i pixels out, at rest. Links with an end that is no node are
 * left out.
 */
export function createLayout(graph: VaultGraph, centreX: number, centreY: number): GraphLayout {
  const count = graph.nodes.length;
  const layout: GraphLayout = {
    nodes: graph.nodes,
    radius: new Float64Array(count),
    x: new Float64Array(count),
    y: new Float64Array(count),
    vx: new Float64Array(count),
    vy: new Float64Array(count),
    edges: new Int32Array(0),
    order: graph.nodes.map((_node, i) => i),
  };
  const index = new Map<string, number>();
  graph.nodes.forEach((node, i) => {
    index.set(node.id, i);
    layout.radius[i] = nodeRadius(node.degree);
    const angle = i * 2.399963;
    const distance = 40 + 8 * Math.sqrt(i);
    layout.x[i] = centreX + Math.cos(angle) * distance;
    layout.y[i] = centreY + Math.sin(angle) * distance;
  });
  const edges: number[] = [];
  for (const link of graph.links) {
    const source = index.get(link.source);
    const target = index.get(link.target);
    if (source !== undefined && target !== undefined) {
      edges.push(source, target);
    }
  }
  layout.edges = Int32Array.from(edges);
  return layout;
}

const limitStep = (value: number) => (value > 20 ? 20 : value < -20 ? -20 : value);

/**
 * Up to this many nodes every pair repels exactly. Beyond it the work of
 * all pairs outgrows a frame, and a group of nodes far enough away acts
 * from its centre with their summed push (Barnes–Hut): the pushes on a
 * node then differ from the exact ones by a few hundredths on average.
 */
export const EXACT_REPULSION_LIMIT = 1000;
// A group counts as far when its width is below this share of its distance.
const THETA2 = 0.6 * 0.6;

/** The push between two nodes dx, dy apart: 900 / d² along the line between them, for each unit of `weight`. */
function pushScale(dx: number, dy: number, weight: number): number {
  let d2 = dx * dx + dy * dy;
  if (d2 === 0) {
    d2 = 0.01;
  }
  return (900 * weight) / d2 / Math.sqrt(d2);
}

/** Every pair of nodes pushes both apart, each pair once. */
function repelExactly(layout: GraphLayout): void {
  const { x, y, vx, vy } = layout;
  const count = x.length;
  for (let a = 0; a < count; a += 1) {
    const ax = x[a]!;
    const ay = y[a]!;
    let fx = 0;
    let fy = 0;
    for (let b = a + 1; b < count; b += 1) {
      const dx = ax - x[b]!;
      const dy = ay - y[b]!;
      const scale = pushScale(dx, dy, 1);
      const px = dx * scale;
      const py = dy * scale;
      fx += px;
      fy += py;
      vx[b]! -= px;
      vy[b]! -= py;
    }
    vx[a]! += fx;
    vy[a]! += fy;
  }
}

/**
 * The spatial index of one step as flat arrays: per cell its width, the
 * count and centre of the nodes below it, and either its four children
 * (-1 for none) or, for a leaf, its run of node indices in `points`.
 */
interface Cells {
  width: number[];
  count: number[];
  cx: number[];
  cy: number[];
  children: number[];
  leafStart: number[];
  leafEnd: number[];
  points: number[];
}

/** Copies a cell of d3's quadtree and those below it into `cells`; answers its index. */
function flatten(cells: Cells, quad: QuadtreeInternalNode<number> | QuadtreeLeaf<number>, x0: number, y0: number, x1: number, y1: number, x: Float64Array, y: Float64Array): number {
  const index = cells.width.length;
  cells.width.push(x1 - x0);
  cells.count.push(0);
  cells.cx.push(0);
  cells.cy.push(0);
  cells.children.push(-1, -1, -1, -1);
  cells.leafStart.push(cells.points.length);
  cells.leafEnd.push(cells.points.length);
  let count = 0;
  let sx = 0;
  let sy = 0;
  if (quad.length) {
    const xm = (x0 + x1) / 2;
    const ym = (y0 + y1) / 2;
    quad.forEach((child, q) => {
      if (!child) {
        return;
      }
      const right = (q & 1) !== 0;
      const bottom = (q & 2) !== 0;
      const at = flatten(cells, child, right ? xm : x0, bottom ? ym : y0, right ? x1 : xm, bottom ? y1 : ym, x, y);
      cells.children[index * 4 + q] = at;
      count += cells.count[at]!;
      sx += cells.cx[at]! * cells.count[at]!;
      sy += cells.cy[at]! * cells.count[at]!;
    });
  } else {
    for (let leaf: QuadtreeLeaf<number> | undefined = quad; leaf; leaf = leaf.next) {
      cells.points.push(leaf.data);
      count += 1;
      sx += x[leaf.data]!;
      sy += y[leaf.data]!;
    }
    cells.leafEnd[index] = cells.points.length;
  }
  cells.count[index] = count;
  cells.cx[index] = sx / count;
  cells.cy[index] = sy / count;
  return index;
}

/** The same pushes, with far groups of nodes acting from their centre. */
function repelApproximately(layout: GraphLayout): void {
  const { x, y, vx, vy } = layout;
  const tree = quadtree<number>()
    .x((i) => x[i]!)
    .y((i) => y[i]!)
    .addAll(layout.order);
  const root = tree.root();
  if (!root) {
    return;
  }
  const cells: Cells = { width: [], count: [], cx: [], cy: [], children: [], leafStart: [], leafEnd: [], points: [] };
  const [[x0, y0], [x1, y1]] = tree.extent() as [[number, number], [number, number]];
  flatten(cells, root, x0, y0, x1, y1, x, y);
  const { width, count, cx, cy, children, leafStart, leafEnd, points } = cells;
  const stack = new Int32Array(width.length);
  for (let i = 0; i < x.length; i += 1) {
    const xi = x[i]!;
    const yi = y[i]!;
    let fx = 0;
    let fy = 0;
    let top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const cell = stack[--top]!;
      if (leafEnd[cell]! > leafStart[cell]!) {
        for (let p = leafStart[cell]!; p < leafEnd[cell]!; p += 1) {
          const other = points[p]!;
          if (other !== i) {
            const dx = xi - x[other]!;
            const dy = yi - y[other]!;
            const scale = pushScale(dx, dy, 1);
            fx += dx * scale;
            fy += dy * scale;
          }
        }
        continue;
      }
      const dx = xi - cx[cell]!;
      const dy = yi - cy[cell]!;
      const side = width[cell]!;
      // A cell that holds node i is never far: its centre lies within √2 widths of i.
      if (side * side < THETA2 * (dx * dx + dy * dy)) {
        const scale = pushScale(dx, dy, count[cell]!);
        fx += dx * scale;
        fy += dy * scale;
        continue;
      }
      for (let q = cell * 4; q < cell * 4 + 4; q += 1) {
        if (children[q]! >= 0) {
          stack[top++] = children[q]!;
        }
      }
    }
    vx[i]! += fx;
    vy[i]! += fy;
  }
}

/**
 * One step of the simulation: every pair of nodes repels with 900 / d²,
 * every edge pulls towards 70 pixels, every node drifts to the centre and
 * slows down, and moves by its velocity, which is held to 20 pixels on each
 * axis. Holding the velocity itself, not only the move, matters: a velocity
 * left to grow past the move it makes overshoots every balance, and a graph
 * of a hundred well-linked notes would shake for ever. The grabbed node
 * (-1: none) stays where the pointer holds it, at rest.
 */
export function simulationStep(layout: GraphLayout, centreX: number, centreY: number, grabbed: number): void {
  const { x, y, vx, vy, edges } = layout;
  const count = x.length;
  if (count <= EXACT_REPULSION_LIMIT) {
    repelExactly(layout);
  } else {
    repelApproximately(layout);
  }
  for (let e = 0; e < edges.length; e += 2) {
    const s = edges[e]!;
    const t = edges[e + 1]!;
    const dx = x[t]! - x[s]!;
    const dy = y[t]! - y[s]!;
    const d = Math.sqrt(dx * dx + dy * dy) || 0.01;
    const k = ((d - 70) * 0.02) / d;
    vx[s]! += dx * k;
    vy[s]! += dy * k;
    vx[t]! -= dx * k;
    vy[t]! -= dy * k;
  }
  for (let i = 0; i < count; i += 1) {
    if (i === grabbed) {
      // Held still: what pushed it while held must not fling it on release.
      vx[i] = 0;
      vy[i] = 0;
      continue;
    }
    vx[i] = limitStep((vx[i]! + (centreX - x[i]!) * 0.002) * 0.86);
    vy[i] = limitStep((vy[i]! + (centreY - y[i]!) * 0.002) * 0.86);
    x[i]! += vx[i]!;
    y[i]! += vy[i]!;
  }
}

/** The node under a point: within its radius and 6 pixels more, the last in node order winning; -1 for none. */
export function hitTest(layout: GraphLayout, px: number, py: number): number {
  for (let i = layout.x.length - 1; i >= 0; i -= 1) {
    const dx = px - layout.x[i]!;
    const dy = py - layout.y[i]!;
    const reach = layout.radius[i]! + 6;
    if (dx * dx + dy * dy <= reach * reach) {
      return i;
    }
  }
  return -1;
}

/** Moves a node to a point and stops it there. */
export function placeNode(layout: GraphLayout, node: number, px: number, py: number): void {
  layout.x[node] = px;
  layout.y[node] = py;
  layout.vx[node] = 0;
  layout.vy[node] = 0;
}

/** Whether a node's label shows without hovering: it has 3 links or more. */
export function labelShown(node: GraphNode): boolean {
  return node.degree >= 3;
}
