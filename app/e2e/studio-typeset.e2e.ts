// The typeset score as a reader sees it: the drawing's texts, note heads and
// signs measured as the browser draws them, none covering another, with the
// clef, long lyrics and notes on ledger lines; plain blocks keep their sizes.

import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { kritiTable } from "../src/studio/notation/kritis";
import { kritiTemplateBody } from "../src/studio/grid/model/starters";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { openCard, openFolder, text } from "./notes";
import { LONG_LYRICS, liveGrids, shoot } from "./studio-notes";

// A kriti's note from its template, its Pallavi filled in as a student would: Western notes under the swaras,
// long words of the sahitya, gamakas, sharps (Sri's N2 is A sharp), notes on ledger lines below and above, and
// rows that follow a staff with nothing under its lines but the clef.
const kriti = kritiTable.kritis.find((row) => row.id === "endaro-mahanubhavulu")!;
const KRITI = kritiTemplateBody(kriti)
  .replace("tala: Adi\n", "tala: Adi\nwestern: relative\n")
  .replace(
    "section: Pallavi\nSw: \nSa: ",
    [
      "section: Pallavi",
      "Sw: S R~ R , | M P | N- S ||",
      "Sa: endaro mahaanubhaavulu _ _ | andariki vandanamulu | endaro _ ||",
      "Sw: P M R G | R , M | S+ ( N D ) P ||",
      "Sa: endaro _ mahaa nubhaa | vulu _ _ | andari ki _ _ ||",
      "Sw: P~ S+ N P | M R~ | G R ||",
    ].join("\n"),
  );

interface Clash {
  first: string;
  second: string;
}

/**
 * The pairs of drawn things whose boxes overlap: the clef, swaras and extenders, lyrics, note heads, sharp and
 * gamaka signs, octave dots and ledger lines (a ledger line through its own note's head is meant, as is a lower
 * octave dot over the lyric's line of the same cell, clear of the lyric's letters).
 */
async function clashes(view: Page, svg: string): Promise<Clash[]> {
  await view.setContent(svg);
  return view.evaluate(() => {
    interface Item { what: string; label: string; box: DOMRect; centre: number }
    const items: Item[] = [];
    for (const element of document.querySelectorAll<SVGGraphicsElement>("text, ellipse, circle, line")) {
      const attribute = (name: string) => Number(element.getAttribute(name));
      let what: string | undefined;
      let centre = Number.NaN;
      if (element.tagName === "text") {
        const size = attribute("font-size");
        const content = element.textContent ?? "";
        what = content === "𝄞" ? "clef" : content === "♯" ? "sharp" : content === "∿" ? "gamaka" : size === 14 ? "swara" : size === 10.5 ? "lyric" : "label";
      } else if (element.tagName === "ellipse") {
        what = "head";
        centre = attribute("cx");
      } else if (element.tagName === "circle") {
        what = "dot";
      } else if (attribute("y1") === attribute("y2") && attribute("x2") - attribute("x1") === 14) {
        what = "ledger";
        centre = (attribute("x1") + attribute("x2")) / 2;
      }
      if (what !== undefined) items.push({ what, label: `${what} ${element.textContent || ""} @${element.getAttribute("x") ?? element.getAttribute("cx") ?? element.getAttribute("x1")},${element.getAttribute("y") ?? element.getAttribute("cy") ?? element.getAttribute("y1")}`, box: element.getBBox(), centre });
    }
    const meant = (a: Item, b: Item) => {
      const kinds = [a.what, b.what].sort().join(" ");
      return (kinds === "head ledger" && Math.abs(a.centre - b.centre) < 0.5) || kinds === "dot lyric";
    };
    const found: { first: string; second: string }[] = [];
    items.forEach((a, i) => {
      for (const b of items.slice(i + 1)) {
        const apart = a.box.x >= b.box.x + b.box.width || b.box.x >= a.box.x + a.box.width
          || a.box.y >= b.box.y + b.box.height || b.box.y >= a.box.y + a.box.height;
        if (!apart && !meant(a, b)) found.push({ first: a.label, second: b.label });
      }
    });
    return found;
  });
}

/** Opens the typeset dialog of a note's block, saves its SVG and answers the file's text. */
async function typesetSvg(page: Page, bridge: { hook(name: "dialog", body: unknown): Promise<void> }, block: number, path: string): Promise<string> {
  await page.locator(`#editor .cn-inline >> nth=${block} >> .cn-btn >> text="▦ Typeset"`).click();
  await page.locator(".ty-drawing img").waitFor();
  await bridge.hook("dialog", { kind: "save", answer: path });
  // The status may still read the last block's "exported SVG".
  await page.evaluate(() => {
    document.getElementById("status")!.textContent = "";
  });
  await page.locator("#ty-svg").click();
  await expect.poll(() => text(page, "#status")).toBe("exported SVG");
  const svg = readFileSync(path, "utf8");
  // The dialog shows the very drawing the file holds.
  expect(await page.locator(".ty-drawing img").getAttribute("src")).toBe(`data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`);
  return svg;
}

const size = (svg: string) => /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" width="([\d.]+)" height="([\d.]+)"/.exec(svg)!.slice(1, 3).map(Number);

describe("the typeset score", () => {
  test.scoped({ notes: { "Long lyrics.md": LONG_LYRICS, "Endaro.md": KRITI } });

  test("the typeset score draws no text, head or sign over another; a plain block keeps its sizes", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    const out = join(workspace, "out");
    mkdirSync(out);
    const view = await page.context().newPage();

    await openCard(page, "Long lyrics", "Long lyrics.md");
    await expect.poll(() => liveGrids(page).count()).toBe(3);
    // The example score: short syllables under every swara, no Western notes: the sizes of the plain geometry
    // (the wider row 10 notes and 3 bars; the header, two sections and two rows with lyrics).
    const plain = await typesetSvg(page, bridge, 0, join(out, "example.svg"));
    expect(size(plain)).toEqual([28 + 10 * 32 + 3 * 12 + 28, 32 + 28 + 2 * (22 + 41) + 28]);
    expect(await clashes(view, plain)).toEqual([]);
    await page.locator("#ty-close").click();

    // Kalyani with Western notes under long lyrics ("kamala vaasini", "sarasija"), a sangati with gamakas, octave
    // marks and low notes, and a row without lyrics.
    const western = await typesetSvg(page, bridge, 1, join(out, "kalyani.svg"));
    expect(await clashes(view, western)).toEqual([]);
    await page.locator("#ty-close").click();

    await openCard(page, "Endaro Mahanubhavulu", "Endaro.md");
    await expect.poll(() => liveGrids(page).count()).toBe(1);
    const composition = await typesetSvg(page, bridge, 0, join(out, "endaro.svg"));
    expect(await clashes(view, composition)).toEqual([]);
    await shoot(page, "typeset-kriti");
    await view.close();
  });
});
