// @vitest-environment jsdom
// The preview's notation blocks become grids; the starters and kriti
// templates read as the blocks they are meant to be.

import { describe, expect, it } from "vitest";
import { blockActions, carnaticPreviewTransform, kritiTemplateBody, renderNotationBlock, starters } from "../../../src/studio/grid";
import { kritiTable, parseNotationBlock } from "../../../src/studio/notation";
import { notationFences } from "../../../src/studio/grid/model/scan";

function preview(html: string): HTMLElement {
  const root = document.createElement("div");
  root.innerHTML = html;
  return root;
}

describe("carnaticPreviewTransform", () => {
  it("replaces each notation code box, and its bare pre, by the grid; other code stays", () => {
    const root = preview(
      '<p>Intro</p><div class="codewrap"><div class="codebar">carnatic</div><pre><code class="language-carnatic">raga: Mohanam\nS R G M\n</code></pre></div>' +
        '<pre><code class="language-js">let a = 1;</code></pre>' +
        '<pre><code class="language-hindustani">raga: Yaman\nS r M\n</code></pre>',
    );
    carnaticPreviewTransform(root);
    expect([...root.children].map((child) => child.className || child.tagName)).toEqual(["P", "cn-block", "PRE", "cn-block"]);
    expect(root.querySelector("pre code")?.className).toBe("language-js");
    const [carnatic, hindustani] = [...root.querySelectorAll(".cn-block")];
    expect(carnatic?.querySelector(".cn-head")?.textContent).toBe("Mohanam · janya");
    expect(carnatic?.querySelector(".cn-bad")?.textContent).toBe("M");
    expect(hindustani?.querySelector(".cn-tivra")?.textContent).toBe("M");
  });

  it("draws the controls only into the window's own document: a page parsed apart for an export gets grids without them", () => {
    const source =
      '<pre><code class="language-carnatic">raga: Mohanam\ntala: Adi\nS R G P | D S+ | D P ||\nKo: Ta Ka Dhi Mi | Ta Ka | Ta Ki ||\n</code></pre>';
    blockActions.playBlock = () => undefined;
    blockActions.playKonnakkolLine = () => undefined;
    blockActions.exportMidi = () => undefined;
    blockActions.openPracticeRoom = () => undefined;
    try {
      const shown = preview(source);
      carnaticPreviewTransform(shown);
      const exported = new DOMParser().parseFromString(`<!doctype html><body>${source}</body>`, "text/html");
      carnaticPreviewTransform(exported.body);
      const controls = (root: Element) => [...root.querySelectorAll("button, input, label")].map((control) => control.textContent);
      expect(controls(shown)).toEqual(["▶ Play", "⏱1×", "", "⬇ MIDI", "⎙ Print/PDF", "🎯 Practice", "▶"]);
      expect(controls(exported.body)).toEqual([]);
      // Everything else is drawn alike: the header, the tala marks, the rows, the konnakkol line's sollus and bars.
      const drawn = (root: Element) =>
        [...root.querySelectorAll(".cn-head, .cn-kriya, .cn-row, .cn-konnakkol > span")].map((element) => `${element.className}:${element.textContent}`);
      expect(drawn(exported.body)).toEqual(drawn(shown));
      expect(drawn(shown)).toHaveLength(14);
    } finally {
      for (const key of Object.keys(blockActions)) {
        delete blockActions[key as keyof typeof blockActions];
      }
    }
  });

  it("reads the block's text as text, so markup in a note stays text", () => {
    const root = preview('<pre><code class="language-carnatic">kriti: &lt;img src=x onerror=alert(1)&gt;\nS\n</code></pre>');
    carnaticPreviewTransform(root);
    expect(root.querySelector("img")).toBeNull();
    expect(root.querySelector(".cn-meta td:last-child")?.textContent).toBe("<img src=x onerror=alert(1)>");
  });
});

describe("the starters", () => {
  it("each stand on lines of their own and hold one closed block", () => {
    for (const text of Object.values(starters)) {
      expect(text.startsWith("\n```")).toBe(true);
      expect(text.endsWith("\n```\n")).toBe(true);
      expect(notationFences(text.split("\n"))).toHaveLength(1);
    }
    expect(starters.kriti.split("\n")).toContain("raga: ");
  });

  it("render as intended: Sarali as a clean two-row grid, the scaffolds without buttons", () => {
    const blocks = Object.fromEntries(
      Object.entries(starters).map(([name, text]) => {
        const [found] = notationFences(text.split("\n"));
        return [name, renderNotationBlock(parseNotationBlock(found?.src ?? "", found?.sys))];
      }),
    );
    expect(blocks.sarali?.querySelectorAll(".cn-row")).toHaveLength(2);
    expect(blocks.sarali?.querySelector(".cn-warn")).toBeNull();
    expect(blocks.sarali?.querySelector(".cn-meta")?.textContent).toBe("TypeSarali VarisaiRagaMayamalavagowla · mela 15TalaAdi" +
      "Tala nameChatushra-jaati Triputa talaTala angasLaghu-1, Drutam-2Tala count4 + 2 + 2 = 8");
    expect(blocks.sarali?.querySelector(".cn-btns")).not.toBeNull();
    expect(blocks.kriti?.querySelector(".cn-btns")).toBeNull();
    expect(blocks.bandish?.querySelector(".cn-btns")).toBeNull();
    expect(blocks.example?.querySelector(".cn-warn")).toBeNull();
    expect([...(blocks.example?.querySelectorAll(".cn-row") ?? [])].filter((row) => row.querySelector(".cn-lyrics") !== null)).toHaveLength(2);
    expect(blocks.bandish?.querySelector(".cn-kriya")?.textContent).toBe("× · · ·  |  2 · · ·  |  0 · · ·  |  3 · · ·");
    expect(blocks.bandish?.querySelector(".cn-prov")?.textContent).toBe("User-authored");
    expect([...(blocks.kriti?.querySelectorAll(".cn-section") ?? [])].map((section) => section.textContent)).toEqual([
      "Pallavi", "Anupallavi", "Charanam",
    ]);
  });

  it("give each kriti a note with its title and header", () => {
    const vatapi = kritiTable.kritis.find((kriti) => kriti.id === "vatapi-ganapatim");
    expect(vatapi).toBeDefined();
    const body = kritiTemplateBody(vatapi!);
    expect(body.split("\n").slice(0, 8)).toEqual([
      "# Vatapi Ganapatim", "", "```carnatic", "raga: Hamsadhwani", "tala: Adi", "composer: Muthuswami Dikshitar",
      "kriti: Vatapi Ganapatim", "",
    ]);
    expect(body.endsWith("Sa: \n```\n")).toBe(true);
    const block = parseNotationBlock(notationFences(body.split("\n"))[0]?.src ?? "");
    expect(block.meta.kriti).toBe("Vatapi Ganapatim");
  });
});
