// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { sanitizeDiagramSvg, sanitizeExportMarkup, sanitizeNoteBlock } from "../../../src/shell/preview/sanitize";

const markupOf = (fragment: DocumentFragment) => {
  const holder = document.createElement("div");
  holder.append(fragment);
  return holder.innerHTML;
};

describe("the note sanitiser keeps ordinary rendered Markdown", () => {
  it.each([
    ['<h2 id="intro">Intro</h2>', '<h2 id="user-content-intro">Intro</h2>'],
    ['<p><a href="#intro">up</a> <a href="https://example.org/a?b=1">web</a> <a href="mailto:x@y.z">mail</a></p>', null],
    ['<p><img alt="p" src="assets/a%20b.png"></p>', null],
    ['<p><img src="data:image/png;base64,iVBORw0KGgo="></p>', null],
    ['<ul><li class="task-list-item"><input type="checkbox" disabled="" checked=""> done</li></ul>', null],
    ['<pre><code class="language-mermaid">graph TD; A--&gt;B</code></pre>', null],
    ['<p><span class="math-inline">a^2</span></p><div class="math-block">\\int x</div>', null],
    ["<table><thead><tr><th>a</th></tr></thead><tbody><tr><td>1</td></tr></tbody></table>", null],
    ["<details><summary>more</summary><p>hidden</p></details>", null],
    ['<p style="color: red">styled</p>', null],
    ['<svg viewBox="0 0 2 2"><circle r="1"></circle></svg>', null],
  ])("%s", (html, expected) => {
    expect(markupOf(sanitizeNoteBlock(html))).toBe(expected ?? html);
  });
});

/** Whether two pieces of markup are the same nodes (attributes in any order). */
const sameMarkup = (a: string, b: string) => {
  const nodes = (html: string) => {
    const holder = document.createElement("template");
    holder.innerHTML = html;
    return holder.content;
  };
  return nodes(a).isEqualNode(nodes(b));
};

const removed: [string, string][] = [
    ["<img src=x onerror=alert(1)>", '<img src="x">'],
    ['<div onclick="x()" onmouseover="y()">raw <b>html</b></div>', "<div>raw <b>html</b></div>"],
    ["<p>a</p><script>alert(1)</script><p>b</p>", "<p>a</p><p>b</p>"],
    ['<svg onload="alert(1)"><script>alert(2)</script><circle r="1"></circle></svg>', '<svg><circle r="1"></circle></svg>'],
    ['<iframe srcdoc="<script>alert(1)</script>"></iframe>ok', "ok"],
    ['<object data="x.swf"></object><embed src="x"><applet code="x"></applet>ok', "ok"],
    ['<base href="https://evil.example/"><meta http-equiv="refresh" content="0;url=https://evil.example/"><link rel="stylesheet" href="x.css">ok', "ok"],
    ["<style>body { display: none }</style>ok", "ok"],
    ['<form action="https://evil.example/"><button formaction="https://evil.example/">go</button></form>', "<button>go</button>"],
    ['<a href="javascript:alert(1)">js</a>', "<a>js</a>"],
    ['<a href=" JaVaScRiPt:alert(1)">js</a>', "<a>js</a>"],
    ['<a href="data:text/html,&lt;script&gt;alert(1)&lt;/script&gt;">data</a>', "<a>data</a>"],
    ['<svg><a href="javascript:alert(1)"><text>x</text></a></svg>', "<svg><a><text>x</text></a></svg>"],
    ['<div id="status" name="palette">shadow</div>', '<div name="user-content-palette" id="user-content-status">shadow</div>'],
    ['<p data-x="1" ping="https://evil.example/">p</p>', "<p>p</p>"],
];

describe("the note sanitiser removes what could run, embed, navigate or shadow the page", () => {
  it.each(removed)("%s", (html, expected) => {
    expect(markupOf(sanitizeNoteBlock(html))).toBe(expected);
  });
});

describe("the sanitiser of a page opened on its own (an export)", () => {
  // The same removals; ids stay as written, since the page has nothing of ours to shadow.
  it.each(removed)("%s", (html, expected) => {
    expect(sameMarkup(sanitizeExportMarkup(html), expected.replaceAll("user-content-", ""))).toBe(true);
  });

  it.each([
    ['<h2 id="intro">Intro</h2><p><a href="#intro">up</a></p>', null],
    ['<p style="color: red">styled</p>', null],
    ['<p style="background: url(data:image/png;base64,iVBORw0KGgo=)">inline image</p>', null],
    ['<p><kbd>Ctrl</kbd>+<kbd>S</kbd> x<sup>2</sup> <span class="hl">marked</span></p>', null],
    ['<p style="background: url(https://evil.example/x.png)">a</p>', "<p>a</p>"],
    ["<p style=\"background-image: URL( 'https://evil.example/x.png' )\">a</p>", "<p>a</p>"],
    ['<p style="background: \\75 rl(https://evil.example/x.png)">a</p>', "<p>a</p>"],
    ['<p style="background-image: image-set(\'https://evil.example/x.png\' 1x)">a</p>', "<p>a</p>"],
    ['<p style="color: red; @import \'https://evil.example/x.css\'">a</p>', "<p>a</p>"],
    ['<p style="background: \\000075rl(https://evil.example/x.png)">a</p>', "<p>a</p>"],
  ])("%s", (html, expected) => {
    expect(sanitizeExportMarkup(html)).toBe(expected ?? html);
  });
});

describe("the diagram sanitiser", () => {
  it("keeps a drawing's labels and scoped style and drops what runs", () => {
    const svg =
      '<svg id="mmd-1" xmlns="http://www.w3.org/2000/svg" onload="alert(1)"><style>#mmd-1 .node{fill:red}</style>' +
      '<g class="node"><foreignObject width="10" height="10"><div xmlns="http://www.w3.org/1999/xhtml"><span class="nodeLabel">Raga</span></div></foreignObject></g>' +
      '<script>alert(2)</script><a href="javascript:alert(3)"><text>t</text></a></svg>';
    const result = markupOf(sanitizeDiagramSvg(svg));
    expect(result).toContain("<style>#mmd-1 .node{fill:red}</style>");
    expect(result).toContain('<span class="nodeLabel">Raga</span>');
    expect(result).not.toMatch(/onload|script|javascript/);
  });
});
