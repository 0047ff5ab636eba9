import { describe, expect, it } from "vitest";
import type { GraphNode, VaultGraph } from "../../../src/backend/records";
import { createLayout, EXACT_REPULSION_LIMIT, graphCounts, hitTest, nodeRadius, placeNode, simulationStep } from "../../../src/plugins/graph/model";

const note = (id: string, degree = 0): GraphNode => ({ id, label: id, kind: "note", rel: `${id}.md`, degree });
const tag = (id: string, degree = 0): GraphNode => ({ id: `#${id}`, label: `#${id}`, kind: "tag", rel: "", degree });

describe("the graph's layout", () => {
  it("sizes dots by their links, up to 13 px", () => {
    expect([0, 3, 6, 7, 40].map(nodeRadius)).toEqual([4, 4 + 3 * 1.4, 4 + 6 * 1.4, 13, 13]);
  });

  it("counts every link of the answer but draws only those between known nodes", () => {
    const graph: VaultGraph = {
      nodes: [note("a", 2), note("b", 1), tag("raga", 1)],
      links: [
        { source: "a", target: "b" },
        { source: "a", target: "#raga" },
        { source: "a", target: "missing" },
      ],
    };
    expect(graphCounts(graph)).toEqual({ notes: 2, tags: 1, links: 3 });
    expect([...createLayout(graph, 0, 0).edges]).toEqual([0, 1, 0, 2]);
  });

  it("places node i at the golden angle, 40 + 8√i from the centre, at rest", () => {
    const layout = createLayout({ nodes: [note("a"), note("b"), note("c")], links: [] }, 100, 50);
    expect([layout.x[0], layout.y[0]]).toEqual([140, 50]);
    expect(Math.hypot(layout.x[2]! - 100, layout.y[2]! - 50)).toBeCloseTo(40 + 8 * Math.SQRT2, 9);
    expect(Math.atan2(layout.y[1]! - 50, layout.x[1]! - 100)).toBeCloseTo(2.399963, 6);
    expect([...layout.vx, ...layout.vy]).toEqual([0, 0, 0, 0, 0, 0]);
  });
});

describe("one step of the simulation", () => {
  it("pushes two close nodes apart and pulls two far linked nodes together", () => {
    const near = createLayout({ nodes: [note("a"), note("b")], links: [] }, 0, 0);
    near.x.set([-5, 5]);
    near.y.set([0, 0]);
    simulationStep(near, 0, 0, -1);
    expect(near.x[0]).toBeLessThan(-5);
    expect(near.x[1]).toBeGreaterThan(5);

    const far = createLayout({ nodes: [note("a"), note("b")], links: [{ source: "a", target: "b" }] }, 0, 0);
    far.x.set([-200, 200]);
    far.y.set([0, 0]);
    simulationStep(far, 0, 0, -1);
    expect(far.x[0]).toBeGreaterThan(-200);
    expect(far.x[1]).toBeLessThan(200);
  });

  it("moves a node at most 20 px on each axis, keeps no faster velocity, and never moves the grabbed one", () => {
    const layout = createLayout({ nodes: [note("a"), note("b")], links: [] }, 0, 0);
    layout.x.set([0, 0.001]);
    layout.y.set([0, 0]);
    simulationStep(layout, 0, 0, 0);
    expect(layout.x[0]).toBe(0);
    expect([layout.vx[0], layout.vy[0]]).toEqual([0, 0]);
    expect(layout.x[1]).toBeCloseTo(20.001, 9);
    expect(layout.vx[1]).toBe(20);
  });

  it("brings a hundred notes of four links each to rest", () => {
    const count = 100;
    const nodes = Array.from({ length: count }, (_, i) => note(`n${i}`));
    const links = nodes.flatMap((_node, i) => [1, 2, 3, 4].map((k) => ({ source: `n${i}`, target: `n${(i * (7 + 4 * k) + k) % count}` })));
    const layout = createLayout({ nodes, links }, 0, 0);
    let moved = Number.POSITIVE_INFINITY;
    for (let step = 0; step < 1500; step += 1) {
      const x = Float64Array.from(layout.x);
      const y = Float64Array.from(layout.y);
      simulationStep(layout, 0, 0, -1);
      moved = Math.max(...x.map((value, i) => Math.hypot(layout.x[i]! - value, layout.y[i]! - y[i]!)));
    }
    expect(moved).toBeLessThan(0.05);
  });

  it("stays finite when two nodes lie on the same point", () => {
    const layout = createLayout({ nodes: [note("a"), note("b")], links: [{ source: "a", target: "b" }] }, 0, 0);
    placeNode(layout, 0, 3, 3);
    placeNode(layout, 1, 3, 3);
    simulationStep(layout, 0, 0, -1);
    expect([...layout.x, ...layout.y].every(Number.isFinite)).toBe(true);
  });
});

it("hits a node within its radius and 6 px, the last in node order winning", () => {
  const layout = createLayout({ nodes: [note("a"), note("b", 7)], links: [] }, 0, 0);
  placeNode(layout, 0, 0, 0);
  placeNode(layout, 1, 15, 0);
  expect(hitTest(layout, -9.9, 0)).toBe(0);
  expect(hitTest(layout, -10.1, 0)).toBe(-1);
  // 10 px from a (reach 10) and 5 px from b (reach 19): b comes later.
  expect(hitTest(layout, 10, 0)).toBe(1);
  expect(hitTest(layout, 33.9, 0)).toBe(1);
  expect(hitTest(layout, 0, 40)).toBe(-1);
});

describe("a large graph", () => {
  it("takes far groups of nodes from their centre, within 3% of the exact pushes", () => {
    const count = EXACT_REPULSION_LIMIT + 500;
    const nodes = Array.from({ length: count }, (_, i) => note(`n${i}`));
    const layout = createLayout({ nodes, links: [] }, 0, 0);
    // A spread-out, uneven layout: the spiral stretched by a wave.
    layout.x.forEach((value, i) => (layout.x[i] = value * (3 + Math.sin(i))));
    const x = Float64Array.from(layout.x);
    const y = Float64Array.from(layout.y);
    simulationStep(layout, 0, 0, -1);
    let error = 0;
    let size = 0;
    let compared = 0;
    for (let i = 0; i < count; i += 1) {
      let fx = 0;
      let fy = 0;
      for (let j = 0; j < count; j += 1) {
        const dx = x[i]! - x[j]!;
        const dy = y[i]! - y[j]!;
        const d2 = dx * dx + dy * dy;
        if (i !== j && d2 > 0) {
          fx += (dx / Math.sqrt(d2)) * (900 / d2);
          fy += (dy / Math.sqrt(d2)) * (900 / d2);
        }
      }
      const exactX = (fx - x[i]! * 0.002) * 0.86;
      const exactY = (fy - y[i]! * 0.002) * 0.86;
      if (Math.abs(exactX) >= 20 || Math.abs(exactY) >= 20) {
        // Held to the step's limit either way.
        continue;
      }
      compared += 1;
      error += Math.hypot(layout.vx[i]! - exactX, layout.vy[i]! - exactY);
      size += Math.hypot(exactX, exactY);
    }
    expect(compared).toBeGreaterThan(count * 0.9);
    expect(error / size).toBeLessThan(0.03);
  });
});
