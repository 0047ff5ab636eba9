// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { patchChildren, sourceBlocks, takeShown, type RenderContext, type ShownBlocks } from "../../../src/shell/preview/blocks";

describe("sourceBlocks", () => {
  it("cuts a fragment into its top-level elements and texts, comments dropped, nothing run", () => {
    (globalThis as unknown as { ran?: boolean }).ran = false;
    const blocks = sourceBlocks('<h1 id="a">A</h1>\n<!-- c --><p>x<img src=x onerror="globalThis.ran=true"></p>\n<div>open\n<p>inside</p>');
    expect(blocks.map((block) => block.kind)).toEqual(["element", "text", "element", "text", "element"]);
    expect(blocks[2]).toMatchObject({ kind: "element", html: '<p>x<img src="x" onerror="globalThis.ran=true"></p>' });
    // An unclosed element takes in what follows, as the page's parser does.
    expect(blocks[4]).toMatchObject({ html: "<div>open\n<p>inside</p></div>" });
    expect(new Set(blocks.map((block) => block.key)).size).toBe(4);
    expect((globalThis as unknown as { ran?: boolean }).ran).toBe(false);
  });
});

describe("takeShown", () => {
  const context: RenderContext = { path: "/n/a.md", dark: false, transforms: [] };
  const shownWith = () => {
    const first = [document.createElement("p")];
    const second = [document.createElement("p")];
    const shown: ShownBlocks = { context, blocks: new Map([["<p>x</p>", [first, second]]]) };
    return { shown, first, second };
  };

  it("gives equal blocks in their order, each once", () => {
    const { shown, first, second } = shownWith();
    expect(takeShown(shown, context, "<p>x</p>")).toBe(first);
    expect(takeShown(shown, context, "<p>x</p>")).toBe(second);
    expect(takeShown(shown, context, "<p>x</p>")).toBeNull();
    expect(takeShown(shown, context, "<p>y</p>")).toBeNull();
  });

  it.each<[string, Partial<RenderContext>]>([
    ["another note", { path: "/n/b.md" }],
    ["the other theme", { dark: true }],
    ["other transforms", { transforms: [() => undefined] }],
  ])("reuses nothing for %s", (_, change) => {
    const { shown } = shownWith();
    expect(takeShown(shown, { ...context, ...change }, "<p>x</p>")).toBeNull();
  });
});

describe("patchChildren", () => {
  it("keeps the nodes that stay in place and only adds, removes and orders the rest", () => {
    const parent = document.createElement("div");
    const [a, b, c, d] = ["a", "b", "c", "d"].map((name) => Object.assign(document.createElement("p"), { textContent: name }));
    parent.append(a!, b!, c!);
    const inserted: Node[] = [];
    new MutationObserver((records) => records.forEach((record) => inserted.push(...record.addedNodes))).observe(parent, { childList: true });
    patchChildren(parent, [a!, d!, c!]);
    expect([...parent.children].map((child) => child.textContent)).toEqual(["a", "d", "c"]);
    expect(parent.children[0]).toBe(a);
    patchChildren(parent, [c!, a!]);
    expect([...parent.children].map((child) => child.textContent)).toEqual(["c", "a"]);
    patchChildren(parent, []);
    expect(parent.childNodes.length).toBe(0);
  });
});
