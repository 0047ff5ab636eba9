// The music studio's grids in the page: live under notation blocks in the
// editor, with wrong swaras underlined; in rendered HTML through the preview
// transform; and in an exported page, styled by the export sheet alone.

import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import type { Locator, Page } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { openCard, openFolder, text } from "./notes";
import { columnDrift, exposeStudio, GRID_ITEMS, liveGrids, LONG_LYRICS, TWO_SYSTEMS } from "./studio-notes";

const shots = process.env.ORLUMI_SCREENSHOTS;

test.scoped({ notes: { "Practice.md": TWO_SYSTEMS } });

/** Swara texts of a grid, with "!" after those marked as outside the raga. */
const swaras = (page: Page, index: number) =>
  liveGrids(page)
    .nth(index)
    .locator(".cn-sw")
    .evaluateAll((cells) => cells.map((cell) => cell.textContent + (cell.classList.contains("cn-bad") ? "!" : "")).join(" "));

test("each notation block shows its grid under it in the editor, with wrong swaras underlined", async ({ page, bridge, workspace }) => {
  await openFolder(page, bridge, workspace);
  await openCard(page, "Practice", "Practice.md");
  await expect.poll(() => liveGrids(page).count()).toBe(2);

  expect(await swaras(page, 0)).toBe("S R G P D P G R S S R G P D P G R S G P D S S D P G R M!");
  expect(await liveGrids(page).nth(0).locator(".cn-sangati").textContent()).toBe("Sangati 1");
  expect(await liveGrids(page).nth(0).locator(".cn-warn li").allTextContents()).toEqual(["M not in Mohanam"]);
  expect(await liveGrids(page).nth(1).locator(".cn-kriya").textContent()).toBe("× · · ·  |  2 · · ·  |  0 · · ·  |  3 · · ·");
  expect(await liveGrids(page).nth(1).locator(".cn-tivra").count()).toBe(2);
  // Only the Carnatic block is linted: one mark, on the M of Mohanam's last line.
  const marks = page.locator("#editor .cm-cn-bad");
  expect(await marks.count()).toBe(1);
  expect([await marks.textContent(), await marks.getAttribute("title")]).toEqual(["M", "M not in Mohanam"]);

  if (shots) {
    mkdirSync(shots, { recursive: true });
    await page.setViewportSize({ width: 1280, height: 900 });
    for (const theme of ["light", "dark"]) {
      if (theme === "dark") await page.click("#theme");
      await liveGrids(page).first().scrollIntoViewIfNeeded();
      await page.screenshot({ path: join(shots, `editor-${theme}.png`) });
      await liveGrids(page).first().screenshot({ path: join(shots, `grid-carnatic-${theme}.png`) });
      await liveGrids(page).nth(1).screenshot({ path: join(shots, `grid-hindustani-${theme}.png`) });
    }
  }

  // Typing in one block redraws only the cells it changed; the other grid is left alone.
  const probe = (selector: string) =>
    page.locator(selector).evaluateAll((elements) => elements.map((element) => (element as HTMLElement).dataset.probe ?? "new").join(" "));
  await page.locator("#editor .cn-inline, #editor .cn-inline .cn-grid *").evaluateAll((elements) =>
    elements.forEach((element) => ((element as HTMLElement).dataset.probe = "kept")),
  );
  await page.locator("#editor .cm-line", { hasText: "R M ||" }).click();
  await page.keyboard.press("End");
  await page.keyboard.type(" N");
  await expect.poll(() => swaras(page, 0)).toMatch(/R M! N!$/);
  expect(await probe("#editor .cn-inline")).toBe("kept kept");
  // Pallavi, its row, the sangati and its row, the changed row and the konnakkol line keep their elements; the swara typed is new.
  expect(await probe(`#editor .cn-inline >> nth=0 >> ${GRID_ITEMS}`)).toBe("kept kept kept kept kept kept kept");
  expect(await page.locator("#editor .cn-inline .cn-grid *:not([data-probe])").allTextContents()).toEqual(["N"]);
  expect(await probe(`#editor .cn-inline >> nth=1 >> ${GRID_ITEMS}`)).toBe("kept");
  expect(await marks.allTextContents()).toEqual(["M", "N"]);
  // A click on a grid leaves the cursor where it was.
  await liveGrids(page).nth(1).locator(".cn-row").click();
  await page.keyboard.type("3");
  await expect.poll(() => marks.allTextContents()).toEqual(["M", "N3"]);
});

test("rendered notation blocks become grids; an exported page shows them styled without the interface", async ({ page, ipc, browser, workspace }) => {
  // Beside the two blocks, one that uses every mark a grid can show.
  const marks = [
    "```carnatic", "raga: Kalyani", "tala: Rupaka", "western: absolute", "sruti: D4", "provenance: ai-generated-draft (from memory)", "",
    "Sw: S+ R++ G- M-- | P~ ( D ( N ) ) , ||", "Sa: ka _ ly a | ni va ra ||", "Me: the_first _ word x | y z _ ||", "```",
  ].join("\n");
  const note = `${TWO_SYSTEMS}\n${marks}\n\n\`\`\`js\nconst kept = true;\n\`\`\`\n`;
  await exposeStudio(page);

  // The preview's last step, on the back end's rendering of the note.
  const fragment = await ipc.invoke<string>("render_fragment", { text: note });
  expect(fragment.ok).toBe(true);
  const shown = await page.evaluate((html) => {
    const root = document.createElement("div");
    root.className = "studio-preview-probe";
    root.style.cssText = "position:fixed;inset:46px 0 0 0;overflow:auto;padding:16px 28px;background:var(--bg);color:var(--fg);z-index:50";
    root.innerHTML = html;
    document.body.append(root);
    (globalThis as unknown as { studio: { carnaticPreviewTransform(root: HTMLElement): void } }).studio.carnaticPreviewTransform(root);
    return {
      grids: root.querySelectorAll(".cn-block").length,
      code: [...root.querySelectorAll("pre code")].map((code) => code.className),
      headers: [...root.querySelectorAll(".cn-block > .cn-lead > :is(.cn-metawrap, .cn-head)")].length,
    };
  }, fragment.ok ? fragment.value : "");
  expect(shown).toEqual({ grids: 3, code: ["language-js"], headers: 3 });
  if (shots) {
    await page.setViewportSize({ width: 1100, height: 1000 });
    for (const theme of ["light", "dark"]) {
      if (theme === "dark") await page.click("#theme");
      await page.screenshot({ path: join(shots, `preview-${theme}.png`) });
      await page.locator(".studio-preview-probe .cn-block").nth(2).screenshot({ path: join(shots, `grid-marks-${theme}.png`) });
    }
  }

  // The exported page: the transforms on its body, the export sheet in its head.
  const rendered = await ipc.invoke<string>("render_html", { source: note });
  const exported = await page.evaluate((html) => {
    const studio = (globalThis as unknown as { studio: { carnaticPreviewTransform(root: HTMLElement): void; gridExportCss: string } }).studio;
    const doc = new DOMParser().parseFromString(html, "text/html");
    studio.carnaticPreviewTransform(doc.body);
    const style = doc.createElement("style");
    style.textContent = studio.gridExportCss;
    doc.head.append(style);
    return `<!doctype html>\n${doc.documentElement.outerHTML}`;
  }, rendered.ok ? rendered.value : "");
  const file = join(workspace, "Practice.html");
  writeFileSync(file, exported);

  const offline = await browser.newPage();
  const fetched: string[] = [];
  await offline.route("**/*", (route) => {
    fetched.push(route.request().url());
    return route.request().url().startsWith("file:") ? route.continue() : route.abort();
  });
  await offline.goto(pathToFileURL(file).href);
  const style = (selector: string, property: string) =>
    offline.locator(selector).first().evaluate((element, name) => getComputedStyle(element).getPropertyValue(name), property);
  expect(await offline.locator(".cn-block").count()).toBe(3);
  expect(await style(".cn-block", "background-color")).toBe("rgb(247, 249, 251)");
  expect(await style(".cn-sw", "color")).toBe("rgb(18, 35, 59)");
  expect(await style(".cn-section", "color")).toBe("rgb(46, 111, 158)");
  expect(await style(".cn-grid", "display")).toBe("flex");
  expect(await style(".cn-s1", "border-bottom-style")).toBe("solid");
  expect(await style(".cn-tara", "position")).toBe("relative");
  expect(await offline.locator("pre code.language-js").textContent()).toBe("const kept = true;");
  expect(fetched.filter((url) => !url.startsWith("file:"))).toEqual([]);
  if (shots) {
    await offline.setViewportSize({ width: 1000, height: 1100 });
    await offline.screenshot({ path: join(shots, "exported-page.png"), fullPage: true });
  }
  await offline.close();
  expect(await text(page, "#status")).not.toMatch(/error/);
});

test("the Export button writes a page with the note's grids and their style sheet", async ({ page, bridge, workspace }) => {
  await openFolder(page, bridge, workspace);
  await openCard(page, "Practice", "Practice.md");
  await expect.poll(() => liveGrids(page).count()).toBe(2);
  const html = join(workspace, "out", "practice.html");
  await bridge.hook("dialog", { kind: "save", answer: html });
  await page.click("#export");
  await expect.poll(() => text(page, "#status")).toBe("exported HTML");
  const exported = readFileSync(html, "utf8");
  expect(exported.match(/class="cn-block/g)?.length).toBe(2);
  expect(exported).toContain(".cn-block{");
});

describe("columns", () => {
  test.scoped({ notes: { "Long lyrics.md": LONG_LYRICS } });

  test("each syllable, Western name and meaning stands under its swara, and bars in one column, in the editor, the preview and an exported page", async ({
    page, bridge, browser, workspace,
  }) => {
    // Tall enough that every grid of the note is drawn at once.
    await page.setViewportSize({ width: 1400, height: 2400 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Long lyrics", "Long lyrics.md");
    await expect.poll(() => liveGrids(page).count()).toBe(3);
    // Two Mohanam rows, the Kalyani row, its sangati and a row without lyrics, and the bandish line.
    const aligned = { rows: 6, cells: expect.any(Number), strays: [] };
    const editorRows = page.locator("#editor .cn-inline .cn-row");
    const previewRows = page.locator("#preview .pv .cn-row");
    const themes = ["light", "dark"] as const;
    for (const theme of themes) {
      if (theme === "dark") await page.click("#theme");
      expect(await columnDrift(editorRows), `editor, ${theme}`).toEqual(aligned);
      if (shots) await shootGrids(page, liveGrids(page), `long-lyrics-editor-${theme}`);
    }
    await page.click("#theme");
    await page.click("#previewBtn");
    await page.locator("#preview:not(.hidden):not([aria-busy])").waitFor();
    for (const theme of themes) {
      if (theme === "dark") await page.click("#theme");
      expect(await columnDrift(previewRows), `preview, ${theme}`).toEqual(aligned);
      if (shots) await shootGrids(page, page.locator("#preview .pv .cn-block"), `long-lyrics-preview-${theme}`);
    }
    expect((await columnDrift(previewRows)).cells).toBeGreaterThan(80);

    // The exported page, on its own: nothing but the export sheet lays its grids out.
    const html = join(workspace, "long-lyrics.html");
    await bridge.hook("dialog", { kind: "save", answer: html });
    await page.click("#export");
    await expect.poll(() => text(page, "#status")).toBe("exported HTML");
    const offline = await browser.newPage();
    await offline.setViewportSize({ width: 1400, height: 2400 });
    await offline.route("**/*", (route) => (route.request().url().startsWith("file:") ? route.continue() : route.abort()));
    await offline.goto(pathToFileURL(html).href);
    expect(await columnDrift(offline.locator(".cn-row")), "exported page").toEqual(aligned);
    if (shots) await shootGrids(offline, offline.locator(".cn-block"), "long-lyrics-exported");
    await offline.close();
  });
});

/** A block whose parts paper keeps together in every way: the header and kriya line with headings and the first row, a section with its row, a sangati with its row, a konnakkol line, a heading at the end; its rows wider than a pane. */
const KEPT_PARTS = [
  "# Kept parts",
  "",
  "```carnatic",
  "kriti: Parts",
  "raga: Mohanam",
  "tala: Adi",
  "",
  "section: Pallavi",
  "sangati: first",
  ...Array.from({ length: 3 }, () => ["Sw: S R G P D S+ D P | G P | D S+ || S+ D P G R G P D | S+ D | P G ||", "Sa: a b c d e f g h | i j | k l || m n o p q r s t | u v | w x ||"]).flat(),
  "section: Anupallavi",
  "Sw: G P D S+ | D P | G R ||",
  "Ko: Ta Ka Dhi Mi | Ta Ka | Ta Ki ||",
  "sangati:",
  "Sw: G P D S+ | D P | G R ||",
  "section: Charanam",
  "```",
  "",
].join("\n");

describe("what paper keeps together", () => {
  test.scoped({ notes: { "Parts.md": KEPT_PARTS } });

  test("draws no box on screen: the grid lays out as one, and the buttons stay at the left of a block scrolled sideways", async ({
    page, bridge, browser, workspace,
  }) => {
    await page.setViewportSize({ width: 1000, height: 1600 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Kept parts", "Parts.md");
    /**
     * Where each part of the block stands, and the same block with every item in one grid and no wrapper (a copy
     * laid out beside it): the lines of the two that differ, as sentences.
     */
    const asOneGrid = (target: Page, root: string) =>
      target.locator(`${root} .cn-block`).first().evaluate((block) => {
        const one = block.cloneNode(true) as HTMLElement;
        const first = one.querySelector(":scope > .cn-lead > .cn-grid")!;
        const rest = one.querySelector(":scope > .cn-grid");
        first.append(...(rest?.childNodes ?? []));
        rest?.remove();
        for (const keep of first.querySelectorAll(":scope > .cn-keep")) keep.replaceWith(...keep.childNodes);
        block.after(one);
        // Rows out of view are laid out too, in both.
        for (const row of [...block.querySelectorAll(".cn-row"), ...one.querySelectorAll(".cn-row")]) (row as HTMLElement).style.contentVisibility = "visible";
        const places = (root: HTMLElement): string[] => {
          const origin = root.getBoundingClientRect();
          return [...root.querySelectorAll("*")]
            .filter((element) => !/\bcn-(lead|grid|keep)\b/.test(element.className) && getComputedStyle(element).display !== "contents")
            .map((element) => {
              const box = element.getBoundingClientRect();
              const at = [box.left - origin.left, box.top - origin.top, box.width, box.height].map((value) => value.toFixed(1)).join(" ");
              return `${element.className || element.tagName} "${(element.textContent ?? "").slice(0, 16)}" ${at}`;
            });
        };
        const [kept, flat] = [places(block as HTMLElement), places(one)];
        one.remove();
        if (kept.length !== flat.length) return [`${kept.length} parts drawn, ${flat.length} in one grid`];
        return kept.flatMap((line, index) => (line === flat[index] ? [] : [`${line}, in one grid ${flat[index]}`]));
      });
    await page.click("#previewBtn");
    await page.locator("#preview:not(.hidden):not([aria-busy]) .pv .cn-block").waitFor();
    expect(await asOneGrid(page, "#preview .pv"), "preview").toEqual([]);
    // Scrolled sideways, the buttons stand at the block's left as before.
    const buttons = await page.locator("#preview .pv .cn-block").evaluate((block) => {
      block.scrollLeft = 300;
      const inside = block.getBoundingClientRect().left + block.clientLeft;
      return { scrolled: block.scrollLeft, buttons: Math.round(block.querySelector(".cn-btns")!.getBoundingClientRect().left - inside) };
    });
    expect(buttons).toEqual({ scrolled: 300, buttons: 14 });

    const html = join(workspace, "parts.html");
    await bridge.hook("dialog", { kind: "save", answer: html });
    await page.click("#export");
    await expect.poll(() => text(page, "#status")).toBe("exported HTML");
    const offline = await browser.newPage();
    await offline.route("**/*", (route) => (route.request().url().startsWith("file:") ? route.continue() : route.abort()));
    await offline.goto(pathToFileURL(html).href);
    expect(await asOneGrid(offline, "body"), "exported page").toEqual([]);
    await offline.close();
  });
});

/** Screenshots of each grid a locator finds, for a person to look at. */
async function shootGrids(page: Page, grids: Locator, name: string): Promise<void> {
  mkdirSync(shots!, { recursive: true });
  const count = await grids.count();
  for (let index = 0; index < count; index += 1) {
    await grids.nth(index).screenshot({ path: join(shots!, `${name}-${index + 1}.png`) });
  }
}
