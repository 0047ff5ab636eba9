// The studio's grids in Debian's chromium against `orlumi-bridge --serve`
// (run by bench/studio-grid.sh):
//
// - typing into a note whose one notation block has 200 swara lines: the
//   longest main-thread task per typed character (goal: within one frame,
//   16 ms), read from the browser's trace, against the same note with the
//   block's fence written as plain text (no live grid, no lint);
// - the preview's notation step for a note of 50 blocks: the back end's
//   `render_fragment` and the page's share (the HTML put into the page, the
//   studio's transform run and the result laid out) against the same note
//   whose fences name no notation.

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { launchChromium, startBridge } from "../../app/e2e/bridge";
import { median } from "../lib/page-run";

const TYPED = 40;
const RUNS = 7;
const FRAME_MS = 16;

const ms = (value: number) => `${value.toFixed(2)} ms`;

const ROW = "Sw: S R G M | P D | N S+ || ( S+ N D P ) M G | R S ||";

/** A note with one block of 200 swara lines (and their lyric lines) among ordinary text. */
function bigBlockNote(title: string, fence: string): string {
  const lines = [`# ${title}`, "", "Some words before the block.", "", `\`\`\`${fence}`, "raga: Mayamalavagowla", "tala: Adi", ""];
  for (let row = 0; row < 200; row += 1) {
    if (row % 20 === 0) lines.push(`section: Part ${row / 20 + 1}`);
    lines.push(ROW);
  }
  lines.push("```", "", "Some words after the block.", "");
  return lines.join("\n");
}

/** A note of 50 blocks, each of a header and eight rows, between paragraphs. */
function fiftyBlocksNote(fence: (index: number) => string): string {
  const parts = ["# Fifty compositions", ""];
  for (let block = 0; block < 50; block += 1) {
    parts.push(`## Piece ${block + 1}`, "", "A paragraph about the piece, its raga and its tala.", "");
    parts.push(`\`\`\`${fence(block)}`, block % 2 === 0 ? "raga: Mohanam" : "raga: Yaman", block % 2 === 0 ? "tala: Adi" : "taal: Teentaal", "tempo: 80", "");
    for (let row = 0; row < 8; row += 1) {
      parts.push("Sw: S R G P | D S+ | D P ||", "Sa: ma ri va re | ga ti | e va ||");
    }
    parts.push("```", "");
  }
  return parts.join("\n");
}

async function openFolder(page: Page, hook: (name: "dialog", body: unknown) => Promise<void>, folder: string): Promise<void> {
  await hook("dialog", { kind: "open", answer: folder });
  await page.click("#openFolderBtn");
  await page.waitForFunction(() => /^vault: \d+ files$/.test(document.getElementById("status")?.textContent ?? ""));
}

async function openNote(page: Page, file: string, title: string): Promise<void> {
  await page.locator(".ncard", { hasText: title }).first().click();
  await page.waitForFunction((name) => document.getElementById("status")?.textContent === `opened ${name}`, file);
}

/**
 * The longest main-thread task while typing `TYPED` times at the end of the
 * block's last swara line, with its grid in view below, from a trace.
 */
async function longestTaskWhileTyping(page: Page): Promise<{ longest: number; median: number }> {
  await page.click("#editor .cm-content");
  await page.keyboard.press("Control+End");
  for (let line = 0; line < 4; line += 1) {
    await page.keyboard.press("ArrowUp");
  }
  await page.keyboard.press("End");
  await page.waitForTimeout(300);
  const cdp = await page.context().newCDPSession(page);
  const events: { name: string; ph: string; dur?: number; tid: number; pid: number }[] = [];
  cdp.on("Tracing.dataCollected", (data: { value: typeof events }) => events.push(...data.value));
  const done = new Promise<void>((resolve) => cdp.once("Tracing.tracingComplete", () => resolve()));
  await cdp.send("Tracing.start", { categories: "devtools.timeline,disabled-by-default-devtools.timeline", transferMode: "ReportEvents" });
  for (let key = 0; key < TYPED; key += 1) {
    await page.keyboard.type(key % 2 === 0 ? " S" : " R");
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  }
  await cdp.send("Tracing.end");
  await done;
  await cdp.detach();
  // The renderer's main thread is the one that ran the input events.
  const input = events.find((event) => event.name === "EventDispatch" || event.name === "EventDispatch::keydown");
  const tasks = events
    .filter((event) => event.name === "RunTask" && event.ph === "X" && (input === undefined || (event.pid === input.pid && event.tid === input.tid)))
    .map((event) => (event.dur ?? 0) / 1000);
  const long = tasks.filter((duration) => duration > 1);
  return { longest: Math.max(...tasks), median: median(long.length > 0 ? long : tasks) };
}

async function benchTyping(page: Page, hook: (name: "dialog", body: unknown) => Promise<void>, folder: string): Promise<void> {
  await openFolder(page, hook, folder);
  const results: Record<string, { longest: number[]; median: number[] }> = {};
  for (const [file, title, label] of [["plain.md", "Varnam as text", "plain text"], ["grid.md", "Varnam with grid", "notation block"]] as const) {
    await openNote(page, file, title);
    if (file === "grid.md") {
      // The grid stands under the block's last line: bring it into view once it is drawn.
      await page.click("#editor .cm-content");
      await page.keyboard.press("Control+End");
      await page.locator("#editor .cn-inline").waitFor();
      await page.waitForTimeout(300);
    }
    results[label] = { longest: [], median: [] };
    for (let run = 0; run < 3; run += 1) {
      const result = await longestTaskWhileTyping(page);
      results[label].longest.push(result.longest);
      results[label].median.push(result.median);
    }
    // Saved, so that the next note opens without the question about unsaved changes.
    await page.keyboard.press("Control+S");
    await page.waitForFunction(() => document.getElementById("status")?.textContent === "saved");
  }
  console.log(`typing ${TYPED} times at the end of a 200-line block, its grid in view, three runs each (longest main-thread task / median task over 1 ms):`);
  for (const [label, result] of Object.entries(results)) {
    console.log(`  ${label.padEnd(16)} longest ${result.longest.map(ms).join(", ")}; median ${ms(median(result.median))}`);
  }
  const worst = median(results["notation block"]!.longest);
  console.log(`  live grid: median of the longest tasks ${ms(worst)} (goal under ${FRAME_MS} ms): ${worst < FRAME_MS ? "met" : "NOT met"}`);
}

/** The page's share of the preview's notation step: HTML in, transform, layout; and the render command's time. */
async function timePreview(page: Page, chunk: string, text: string): Promise<{ render: number; page: number; transform: number; grids: number }> {
  return page.evaluate(
    async ({ source, url }) => {
      const studio = (await import(url)) as { carnaticPreviewTransform(root: HTMLElement): void };
      const started = performance.now();
      const response = await fetch("/invoke", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ cmd: "render_fragment", args: { text: source } }),
      });
      const html = ((await response.json()) as { value: string }).value;
      const rendered = performance.now();
      const root = document.createElement("div");
      document.body.append(root);
      root.innerHTML = html;
      const parsed = performance.now();
      studio.carnaticPreviewTransform(root);
      const transformed = performance.now();
      void root.offsetHeight;
      const shown = performance.now();
      const grids = root.querySelectorAll(".cn-block").length;
      root.remove();
      return { render: rendered - started, page: shown - rendered, transform: transformed - parsed, grids };
    },
    { source: text, url: chunk },
  );
}

async function benchPreview(page: Page, chunk: string): Promise<void> {
  const withBlocks = fiftyBlocksNote((index) => (index % 2 === 0 ? "carnatic" : "hindustani"));
  const without = fiftyBlocksNote(() => "text");
  await timePreview(page, chunk, withBlocks);
  await timePreview(page, chunk, without);
  const results = { with: [] as { render: number; page: number; transform: number }[], without: [] as { render: number; page: number; transform: number }[] };
  for (let run = 0; run < RUNS; run += 1) {
    const grid = await timePreview(page, chunk, withBlocks);
    if (grid.grids !== 50) throw new Error(`the transform drew ${grid.grids} grids`);
    results.with.push(grid);
    results.without.push(await timePreview(page, chunk, without));
  }
  const line = (label: string, values: { render: number; page: number; transform: number }[]) => {
    const render = median(values.map((value) => value.render));
    const own = median(values.map((value) => value.page));
    const transform = median(values.map((value) => value.transform));
    console.log(`  ${label.padEnd(36)} render_fragment ${ms(render)}, page ${ms(own)} (transform ${ms(transform)}), total ${ms(render + own)}`);
    return render + own;
  };
  console.log(`preview of a note with 50 notation blocks (${withBlocks.length} characters), medians of ${RUNS} runs:`);
  const grids = line("50 blocks drawn as grids", results.with);
  const plain = line("the same note, fences as plain code", results.without);
  console.log(`  ratio ${(grids / plain).toFixed(2)}; the grids add ${ms(grids - plain)}`);
}

async function main(): Promise<void> {
  const bridgeExecutable = process.argv[2];
  const chunk = process.argv[3];
  if (!bridgeExecutable || !chunk) {
    throw new Error("usage: grid_bench <orlumi-bridge> </assets/studio-….js>");
  }
  const work = mkdtempSync(join(tmpdir(), "orlumi-bench-"));
  const folder = join(work, "notes");
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, "grid.md"), bigBlockNote("Varnam with grid", "carnatic"));
  writeFileSync(join(folder, "plain.md"), bigBlockNote("Varnam as text", "text"));
  const { bridge, child } = await startBridge(work, [], bridgeExecutable);
  const context = await launchChromium(join(work, "profile"));
  try {
    const page = await context.newPage();
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.goto(bridge.url);
    await page.locator("html[data-started]").waitFor();
    const hook = (name: "dialog", body: unknown) => bridge.hook(name, body);
    await benchTyping(page, hook, folder);
    await benchPreview(page, chunk);
  } finally {
    await context.close();
    child.kill("SIGTERM");
    rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error: unknown) => {
  console.error(error);
  process.exit(1);
});
