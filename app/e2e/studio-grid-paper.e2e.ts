// A score on paper: the exported page and the printed page of a note with
// notation keep every mark the preview draws on a swara, the konnakkol
// line's bars and the lines under the swaras, carry no control that could do
// nothing there, never split a row of the grid across two pages nor part a
// block's header from its first row, and print every beat of a row wider
// than the page, each line under its swara.

import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import type { BrowserContext, Page } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { openCard, openFolder, text } from "./notes";
import { kritiTemplateBody } from "../src/studio/grid/model/starters";
import { kritiTable } from "../src/studio/notation/kritis";
import { columnDrift, FILLED_KRITI, WIDE_ROWS } from "./studio-notes";

const shots = process.env.ORLUMI_SCREENSHOTS;

/**
 * The marks of each swara of a page, in order, as the page draws them: what stands before and after it (the gamaka
 * sign, the tivra stroke, octave dots, with the size of a drawn shape), its underline, its speed line, its weight.
 * Colours are left out: the window draws in its theme's, a page on paper in fixed ones. `root` holds the grids.
 */
function swaraMarks(page: Page, root = "body"): Promise<string[]> {
  return page.locator(`${root} .cn-block .cn-sw`).evaluateAll((swaras) =>
    swaras.map((swara) => {
      const drawn = (which: "::before" | "::after"): string => {
        const style = getComputedStyle(swara, which);
        if (style.content === "none" || style.content === "normal") return "";
        const shape = style.content === '""' ? ` ${style.width}×${style.height}${style.boxShadow === "none" ? "" : " twice"}` : "";
        return `${which} ${style.content}${shape} ${style.position}`;
      };
      const style = getComputedStyle(swara);
      const underline = style.textDecorationLine === "none" ? "" : `${style.textDecorationLine} ${style.textDecorationStyle}`;
      const speed = style.borderBottomStyle === "none" ? "" : `speed ${style.borderBottomStyle}`;
      return [swara.textContent, drawn("::before"), drawn("::after"), underline, speed, style.fontWeight].filter(Boolean).join(" | ");
    }),
  );
}

/** The konnakkol lines' bars that are not drawn (no width, no height or no colour). */
function hiddenKonnakkolBars(page: Page): Promise<{ bars: number; hidden: number }> {
  return page.locator(".cn-block .cn-konnakkol .cn-bar").evaluateAll((bars) => ({
    bars: bars.length,
    hidden: bars.filter((bar) => {
      const box = bar.getBoundingClientRect();
      const colour = getComputedStyle(bar).backgroundColor;
      return box.width < 1 || box.height < 8 || colour === "rgba(0, 0, 0, 0)" || colour === "transparent";
    }).length,
  }));
}

/** Font size and face of the first cell of a line under the swaras. */
function lineFont(page: Page, selector: string): Promise<{ size: number; monospace: boolean }> {
  return page.locator(selector).first().evaluate((cell) => {
    const style = getComputedStyle(cell);
    return { size: parseFloat(style.fontSize), monospace: /mono/i.test(style.fontFamily) };
  });
}

/** The page the PDF export hands to the print dialog, taken from its frame while it stands. */
async function printedPage(page: Page): Promise<string> {
  let html = "";
  await page.click("#exportPdf");
  await expect
    .poll(async () => {
      html = await page
        .locator("iframe.print-frame")
        .last()
        .evaluate((frame) => {
          const document = (frame as HTMLIFrameElement).contentDocument;
          return document?.querySelector(".cn-block") ? `<!doctype html>\n${document.documentElement.outerHTML}` : "";
        }, undefined, { timeout: 1000 })
        .catch(() => "");
      return html !== "";
    })
    .toBe(true);
  return html;
}

/** The A4 page the tests print on: its margins, and the size of what it holds in CSS px. */
const A4 = { margin: { top: "15mm", bottom: "15mm", left: "12mm", right: "12mm" }, width: ((210 - 24) / 25.4) * 96, height: ((297 - 30) / 25.4) * 96 };

/**
 * Prints a page's HTML to PDF in Chromium on A4, as the print dialog's "Save as PDF" does by default (without
 * backgrounds); returns the file. `prepare` runs first on the page, laid out for paper.
 */
async function printToPdf(browser: BrowserContext, html: string, file: string, prepare?: (paper: Page) => Promise<void>): Promise<string> {
  const paper = await browser.newPage();
  await paper.route("**/*", (route) => route.abort());
  await paper.setContent(html);
  if (prepare !== undefined) {
    await onPaper(paper);
    await prepare(paper);
  }
  writeFileSync(file, await paper.pdf({ format: "A4", margin: A4.margin }));
  await paper.close();
  return file;
}

/** Lays a page out as for the A4 page: print media, as wide as the page's printable width. */
async function onPaper(paper: Page): Promise<void> {
  await paper.emulateMedia({ media: "print" });
  await paper.setViewportSize({ width: Math.floor(A4.width), height: Math.floor(A4.height) });
}

/** A word of a PDF: its text, its page (from 0), its left and right edges and its page's width, in points. */
interface PdfWord {
  text: string;
  page: number;
  left: number;
  right: number;
  pageWidth: number;
}

/** Every word of a PDF with its box, as pdftotext reads them. */
function pdfWords(file: string): PdfWord[] {
  const bbox = execFileSync("pdftotext", ["-bbox", file, "-"], { encoding: "utf8" });
  const entities: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };
  const words: PdfWord[] = [];
  let page = -1;
  let pageWidth = 0;
  for (const match of bbox.matchAll(/<page width="([\d.]+)"|<word xMin="([\d.-]+)" yMin="[\d.-]+" xMax="([\d.-]+)" yMax="[\d.-]+">([^<]*)<\/word>/g)) {
    if (match[1] !== undefined) {
      page += 1;
      pageWidth = Number(match[1]);
    } else {
      const text = match[4]!.replace(/&(\w+);/g, (entity, name: string) => entities[name] ?? entity);
      words.push({ text, page, left: Number(match[2]), right: Number(match[3]), pageWidth });
    }
  }
  return words;
}

/**
 * The cells of a page's grids that a PDF of it lacks, as sentences: every swara, syllable, meaning and Western name
 * (each word of them) must stand on a page of the PDF, inside its printable width, as often as the grids show it.
 */
async function missingCells(paper: Page, words: readonly PdfWord[]): Promise<string[]> {
  const shown = await paper
    .locator(".cn-row :is(.cn-sw, .cn-syl, .cn-mean, .cn-west)")
    .evaluateAll((cells) => cells.flatMap((cell) => (cell.textContent ?? "").split(/\s+/).filter((word) => word !== "")));
  const points = (mm: string) => (parseFloat(mm) / 25.4) * 72;
  const inside = words.filter((word) => word.left >= points(A4.margin.left) - 1 && word.right <= word.pageWidth - points(A4.margin.right) + 1);
  const count = (list: readonly string[]) => list.reduce((counts, word) => counts.set(word, (counts.get(word) ?? 0) + 1), new Map<string, number>());
  const printed = count(inside.map((word) => word.text));
  return [...count(shown)].filter(([word, times]) => (printed.get(word) ?? 0) < times).map(([word, times]) => `"${word}": ${printed.get(word) ?? 0} of ${times} on the page`);
}

/** The cells of a page's rows (bars included) that reach past their block's edges, as sentences; the page as laid out now. */
function cellsOutsideTheirBlock(paper: Page): Promise<string[]> {
  return paper.locator(".cn-block").evaluateAll((blocks) =>
    blocks.flatMap((block, index) => {
      const edge = block.getBoundingClientRect();
      const style = getComputedStyle(block);
      const left = edge.left + parseFloat(style.borderLeftWidth);
      const right = edge.right - parseFloat(style.borderRightWidth);
      return [...block.querySelectorAll(".cn-row .cn-line > *")].flatMap((cell) => {
        const box = cell.getBoundingClientRect();
        return box.left < left - 0.5 || box.right > right + 0.5
          ? [`block ${index}: ${cell.className} "${cell.textContent}" spans ${box.left.toFixed(0)}–${box.right.toFixed(0)}, the block ${left.toFixed(0)}–${right.toFixed(0)}`]
          : [];
      });
    }),
  );
}

/** The pages of a PDF as text, as pdftotext reads them. */
function pdfPages(file: string): string[] {
  return execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" }).split("\f").filter((page) => page.trim() !== "");
}

/**
 * The bars a PDF draws across the rows of its grids: vertical strokes at least 36 CSS px tall (a row with lyrics
 * under its swaras; a letter is shorter; the row's lines may stand a pixel apart), found in its pages rendered in grey
 * at twice the CSS pixel. A stroke one or two device pixels wide counts once.
 */
function printedBars(file: string, folder: string): number {
  execFileSync("pdftoppm", ["-gray", "-r", "192", file, join(folder, "page")]);
  let strokes = 0;
  for (const name of readdirSync(folder).filter((entry) => entry.endsWith(".pgm"))) {
    const image = readFileSync(join(folder, name));
    const header = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(image.subarray(0, 40).toString("latin1"));
    if (header === null) throw new Error(`${name} is no 8-bit PGM`);
    const [width, height] = [Number(header[1]), Number(header[2])];
    const pixels = image.subarray(header[0].length);
    // The tall runs of dark pixels of one column, as [first, last] rows.
    const runs = (x: number): [number, number][] => {
      const found: [number, number][] = [];
      let first = -1;
      let last = -1;
      for (let y = 0; y <= height; y += 1) {
        if (y < height && pixels[y * width + x]! < 200) {
          if (first < 0 || y - last > 4) {
            if (last - first >= 72) found.push([first, last]);
            first = y;
          }
          last = y;
        }
      }
      if (first >= 0 && last - first >= 72) found.push([first, last]);
      return found;
    };
    let before: [number, number][] = [];
    for (let x = 0; x < width; x += 1) {
      const here = runs(x);
      strokes += here.filter(([top, bottom]) => !before.some(([above, below]) => top <= below && bottom >= above)).length;
      before = here;
    }
  }
  return strokes;
}

/** Pictures of a PDF's pages for a person to look at, and the page it was printed from (to print in another engine). */
function shootPdf(file: string, name: string, html: string): void {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  execFileSync("pdftoppm", ["-png", "-r", "80", file, join(shots, name)]);
  writeFileSync(join(shots, `${name}.html`), html);
}

/** The labels of every control a block has in the window (play, speed, exports, print, tools, konnakkol's play). */
const CONTROL_LABELS = ["Play", "⏱", "1×", "MIDI", "LilyPond", "MusicXML", "WAV", "Print/PDF", "Typeset", "Transform", "Sahitya", "Practice", "▶"];

describe("a composition on paper", () => {
  test.scoped({ notes: { "Vatapi.md": FILLED_KRITI } });

  test("the exported and the printed page show every mark of the preview, the konnakkol bars and the lines under the swaras, and no control", async ({
    page, bridge, browser, workspace,
  }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Vatapi Ganapatim", "Vatapi.md");
    await page.click("#previewBtn");
    await page.locator("#preview:not(.hidden):not([aria-busy]) .pv .cn-block").first().waitFor();
    const previewMarks = await swaraMarks(page, "#preview .pv");
    // Every kind of mark is in the note, and the preview has its controls.
    for (const mark of ['::before "∿"', "underline solid", "underline wavy", '::before "" 1.5px×5px', '::after "" 3px×3px', "speed solid", "| 700"]) {
      expect(previewMarks.some((marks) => marks.includes(mark)), mark).toBe(true);
    }
    expect(await page.locator("#preview .cn-block").first().locator("button, input").count()).toBeGreaterThan(5);

    const file = join(workspace, "Vatapi.html");
    await bridge.hook("dialog", { kind: "save", answer: file });
    await page.click("#export");
    await expect.poll(() => text(page, "#status")).toBe("exported HTML");
    const exported = await browser.newPage();
    await exported.setViewportSize({ width: 1000, height: 900 });
    await exported.route("**/*", (route) => (route.request().url().startsWith("file:") ? route.continue() : route.abort()));
    await exported.goto(pathToFileURL(file).href);
    expect(await exported.locator(".cn-block").count()).toBe(2);
    expect(await swaraMarks(exported)).toEqual(previewMarks);
    expect(await hiddenKonnakkolBars(exported)).toEqual({ bars: 3, hidden: 0 });
    // The Western and meaning lines in the lyrics' face, none larger than the lyrics.
    const lyrics = await lineFont(exported, ".cn-syl");
    for (const line of [".cn-west", ".cn-mean"]) {
      const font = await lineFont(exported, line);
      expect(font.monospace, line).toBe(false);
      expect(font.size, line).toBeLessThanOrEqual(lyrics.size);
    }
    // No control; what is not a control stays: the header, the tala marks, the grid, the advisories.
    expect(await exported.locator("button, input, select, textarea, label").count()).toBe(0);
    expect(await exported.locator(".cn-meta, .cn-kriya, .cn-grid, .cn-konnakkol .cn-sollu").count()).toBeGreaterThan(4);
    expect(await exported.locator(".cn-warn li").count()).toBeGreaterThan(0);
    if (shots) {
      mkdirSync(shots, { recursive: true });
      await exported.screenshot({ path: join(shots, "paper-exported.png"), fullPage: true });
    }
    await exported.close();

    // The printed page: the same marks, and on paper not one control's label.
    const printed = await printedPage(page);
    expect(printed).not.toMatch(/<button|<input/);
    const view = await browser.newPage();
    await view.setContent(printed);
    expect(await swaraMarks(view)).toEqual(previewMarks);
    await view.close();
    const pdf = await printToPdf(browser, printed, join(workspace, "Vatapi.pdf"));
    shootPdf(pdf, "paper-printed", printed);
    const words = pdfPages(pdf).join("\n");
    expect(words).toContain("Vatapi Ganapatim");
    expect(words).toMatch(/vaa\s+taa\s+pi/);
    expect(words).toMatch(/Ta\s+Ka\s+Dhi\s+Mi/);
    expect(CONTROL_LABELS.filter((label) => words.includes(label))).toEqual([]);
    // Printed as the print dialog prints by default (without backgrounds), every bar of every row is on paper.
    expect.soft(printedBars(pdf, mkdtempSync(join(workspace, "pages-")))).toBe(await page.locator("#preview .cn-row .cn-swaras .cn-bar").count());
  });
});

/**
 * Rows of Mohanam, each with its number in its lyrics and its meanings (`la3q`, `mean3q`): a row's lines name it on
 * both, so that a page that holds one and not the other shows a row split.
 */
function numberedRows(count: number): string[] {
  return Array.from({ length: count }, (_, index) => [
    "Sw: S R G P | G P | R S ||",
    `Sa: la${index + 1}q ri ga pa | da sa | ni pa ||`,
    `Me: mean${index + 1}q _ _ _ | _ _ | _ _ ||`,
  ]).flat();
}

/**
 * Lays a page out to break as the window's engine breaks it: that engine keeps no box with the one after it, and
 * breaks a box taller than a page wherever the page ends, as though nothing asked to keep it whole (Chromium would
 * move it to the next page first). Printed so, a page breaks in Chromium where it breaks in the window.
 */
async function breakAsTheWindowDoes(paper: Page): Promise<void> {
  await paper.evaluate((pageHeight) => {
    const strip = (rules: CSSRuleList): void => {
      for (const rule of rules) {
        if (rule instanceof CSSStyleRule) {
          rule.style.removeProperty("break-after");
          rule.style.removeProperty("page-break-after");
        }
        if (rule instanceof CSSGroupingRule) strip(rule.cssRules);
      }
    };
    for (const sheet of document.styleSheets) strip(sheet.cssRules);
    for (const element of document.querySelectorAll<HTMLElement>("body *")) {
      if (/avoid/.test(getComputedStyle(element).breakInside) && element.getBoundingClientRect().height > pageHeight) {
        element.style.breakInside = "auto";
      }
    }
  }, A4.height);
}

/** The pages of a note printed through the print path and from its exported page, as text, each printed as `prepare` lays it out. */
async function bothPrints(
  page: Page, bridge: { hook(name: "dialog", body: unknown): Promise<void> }, browser: BrowserContext, workspace: string, name: string,
  prepare: (paper: Page) => Promise<void>,
): Promise<Record<string, string[]>> {
  const file = join(workspace, `${name}.html`);
  await bridge.hook("dialog", { kind: "save", answer: file });
  await page.click("#export");
  await expect.poll(() => text(page, "#status")).toBe("exported HTML");
  const pages: Record<string, string[]> = {};
  for (const [path, html] of Object.entries({ printed: await printedPage(page), exported: readFileSync(file, "utf8") })) {
    const pdf = await printToPdf(browser, html, join(workspace, `${name}-${path}.pdf`), prepare);
    shootPdf(pdf, `${name}-${path}`, html);
    pages[path] = pdfPages(pdf);
  }
  return pages;
}

/** The page (from 0) whose text holds a word, or -1. */
const pageOf = (pages: readonly string[], word: string): number => pages.findIndex((text) => new RegExp(`(^|\\s)${word}(\\s|$)`).test(text));

/** A kriti from its template, filled with rows enough to make its block a little shorter than a printed page. */
const KRITI_NEAR_A_PAGE = kritiTemplateBody(kritiTable.kritis.find((kriti) => kriti.id === "vatapi-ganapatim")!)
  .replace("\n```carnatic", ["", "A few words on the kriti before its notation: who taught it, in which concert it was heard first, what to listen for in its pallavi and how its sangatis grow, enough for two lines of the page.", "", "```carnatic"].join("\n"))
  .replace("section: Pallavi\nSw: \nSa: \n", ["section: Pallavi", ...numberedRows(5), ""].join("\n"));

describe("a block that fits on a page", () => {
  test.scoped({ notes: { "Vatapi.md": KRITI_NEAR_A_PAGE } });

  test("starts under the note's title when it cannot all stand there, and breaks between its rows", async ({ page, bridge, browser, workspace }) => {
    await openFolder(page, bridge, workspace);
    await openCard(page, "Vatapi Ganapatim", "Vatapi.md");
    const fits = async (paper: Page): Promise<void> => {
      await breakAsTheWindowDoes(paper);
      // What the test stands on: the block is shorter than a page, but not as short as the page less the title above it.
      const [top, height] = await paper.locator(".cn-block").evaluate((block) => [block.getBoundingClientRect().top, block.getBoundingClientRect().height]);
      expect(height).toBeLessThan(A4.height);
      expect(top + height).toBeGreaterThan(A4.height);
    };
    for (const [path, pages] of Object.entries(await bothPrints(page, bridge, browser, workspace, "near-a-page", fits))) {
      expect(pages, path).toHaveLength(2);
      // The title, the block's header and its first row on the first page; the rest on the next, no row split.
      expect(["Vatapi", "Dikshitar", "la1q", "mean1q"].map((word) => pageOf(pages, word)), path).toEqual([0, 0, 0, 0]);
      expect(pageOf(pages, "CHARANAM"), path).toBe(1);
      const split = Array.from({ length: 5 }, (_, index) => index + 1).filter((row) => pageOf(pages, `la${row}q`) !== pageOf(pages, `mean${row}q`));
      expect(split, `${path}: rows whose lyrics and meanings are on different pages`).toEqual([]);
    }
  });
});

/** A block of many rows under a header (a table and its provenance line, and the tala's kriya line for its konnakkol line). */
const LONG_BLOCK = [
  "# Many rows",
  "",
  "```carnatic",
  "kriti: Study",
  "composer: Anonymous",
  "raga: Mohanam",
  "tala: Adi",
  "western: relative",
  "provenance: user-authored",
  "",
  ...numberedRows(40),
  "Ko: Ta Ka Dhi Mi | Ta Ka | Ta Ki ||",
  "```",
  "",
].join("\n");

describe("a long block on paper", () => {
  test.scoped({ notes: { "Rows.md": LONG_BLOCK } });

  test.for([
    { name: "the header's middle", at: "middle" },
    { name: "the header's end, with no room for the first row", at: "end" },
  ] as const)("breaks between its rows, never inside one, and never between its header and its first row, with $name at a page's foot", async ({ at }, { page, bridge, browser, workspace }) => {
    await openFolder(page, bridge, workspace);
    await openCard(page, "Many rows", "Rows.md");
    // Room above the block for the part of its header named at the foot of the first page.
    const pushDown = async (paper: Page): Promise<void> => {
      await breakAsTheWindowDoes(paper);
      await paper.evaluate(
        ([pageHeight, place]) => {
          const block = document.querySelector(".cn-block")!;
          const top = block.querySelector(".cn-metawrap")!.getBoundingClientRect().top;
          const bottom = block.querySelector(".cn-kriya")!.getBoundingClientRect().bottom;
          const spacer = document.createElement("div");
          spacer.style.height = `${place === "middle" ? pageHeight - (top + bottom) / 2 : pageHeight - bottom - 6}px`;
          block.before(spacer);
        },
        [A4.height, at] as const,
      );
    };
    for (const [path, pages] of Object.entries(await bothPrints(page, bridge, browser, workspace, `rows-${at}`, pushDown))) {
      expect(pages.length, path).toBeGreaterThan(2);
      const split = Array.from({ length: 40 }, (_, index) => index + 1).filter((row) => pageOf(pages, `la${row}q`) !== pageOf(pages, `mean${row}q`));
      expect(split, `${path}: rows whose lyrics and meanings are on different pages`).toEqual([]);
      expect(pageOf(pages, "la40q"), path).toBe(pages.length - 1);
      expect(
        ["Anonymous", "Chatushra-jaati", "USER-AUTHORED", "la1q"].map((word) => pageOf(pages, word)),
        `${path}: the pages of the header's table, its provenance line and the first row`,
      ).toEqual([1, 1, 1, 1]);
    }
  });
});

describe("rows wider than the page", () => {
  test.scoped({ notes: { "Sarojadala.md": WIDE_ROWS } });

  test("continue on the next line on paper, printed or exported: every swara, syllable, meaning, Western name and bar on the page, each under its swara", async ({
    page, bridge, browser, workspace,
  }) => {
    await openFolder(page, bridge, workspace);
    await openCard(page, "Sarojadala Netri", "Sarojadala.md");
    const file = join(workspace, "Sarojadala.html");
    await bridge.hook("dialog", { kind: "save", answer: file });
    await page.click("#export");
    await expect.poll(() => text(page, "#status")).toBe("exported HTML");
    const pages = { printed: await printedPage(page), exported: readFileSync(file, "utf8") };
    for (const [name, html] of Object.entries(pages)) {
      const pdf = await printToPdf(browser, html, join(workspace, `${name}.pdf`));
      shootPdf(pdf, `wide-rows-${name}`, html);
      const paper = await browser.newPage();
      await paper.route("**/*", (route) => route.abort());
      await paper.setContent(html);
      await onPaper(paper);
      // Four rows (the template's empty ones aside), each wider than the page, each broken onto more lines than one.
      const rows = paper.locator(".cn-row:has(.cn-sw)");
      expect(await rows.count(), name).toBe(4);
      const lines = await rows.evaluateAll((elements) =>
        elements.map((row) => new Set([...row.querySelectorAll(".cn-sw")].map((swara) => Math.round(swara.getBoundingClientRect().top))).size),
      );
      expect.soft(lines.filter((count) => count < 2), `${name}: rows whose swaras stand on one line`).toEqual([]);
      expect.soft(await cellsOutsideTheirBlock(paper), name).toEqual([]);
      expect.soft(await columnDrift(rows), name).toEqual({ rows: 4, cells: expect.any(Number), strays: [] });
      expect.soft(await missingCells(paper, pdfWords(pdf)), name).toEqual([]);
      // Every bar and double bar of every row is drawn on paper.
      const bars = await paper.locator(".cn-row .cn-swaras .cn-bar").count();
      expect.soft(printedBars(pdf, mkdtempSync(join(workspace, `${name}-pages-`))), name).toBe(bars);
      await paper.close();
    }
  });
});
