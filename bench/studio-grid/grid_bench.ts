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
//   whose fences name no notation;
// - typing at the end of a 10 KB konnakkol line of "T64" shortcuts (4,096
//   sollus expanded, the rest plain) and of a 10 KB swara line: the main
//   thread's CPU time per key beyond that of the same note with the block's
//   fence written as plain text, which is the grid's parse and draw (goal:
//   50 ms); and typing in another row of the block with the konnakkol line,
//   which must leave that line's element as it was.
//
// ORLUMI_BENCH_CPU=N runs chromium pinned to core N (taskset), so that the
// figures of a busy machine can be compared fairly.

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { launchChromium, startBridge } from "../../app/e2e/bridge";
import { median } from "../lib/page-run";

const TYPED = 40;
const RUNS = 7;
const FRAME_MS = 16;

/** Keys typed into each long line, and the goal for the grid's share of one. */
const LONG_LINE_KEYS = 21;
const LONG_LINE_MS = 50;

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

/** The 10 KB konnakkol line of "T64" shortcuts. */
const JATHI_LINE = `Ko: ${"T64 ".repeat(2_500).trimEnd()}`;
/** The 10 KB swara line. */
const SWARA_LINE = `Sw: ${"S R G M | P D N S+ || ".repeat(460).slice(0, 10_000).trimEnd()}`;

/** A note whose one block holds `line` between two short rows, the second the note's last line but the closing fence. */
function longLineNote(title: string, fence: string, line: string): string {
  return [`# ${title}`, "", `\`\`\`${fence}`, "raga: Mayamalavagowla", "tala: Adi", "gati: 4", "", "Sw: S R G P | D S+ | D P ||", line, "Sw: G P D S+ | D P | G R ||", "```"].join("\n");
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

/** The main thread's work for a key: its wall time, and its CPU time (which other programs of a busy machine do not inflate). */
interface KeyWork {
  wall: number;
  cpu: number;
}

/**
 * The main thread's work for each key of `keys`, typed one by one: every
 * task of the renderer's main thread from one key's press until the next,
 * added up, from a trace. Each key waits for two frames to be drawn.
 */
async function workPerKey(page: Page, keys: string): Promise<KeyWork[]> {
  const cdp = await page.context().newCDPSession(page);
  const events: { name: string; ph: string; ts: number; dur?: number; tdur?: number; tid: number; pid: number }[] = [];
  cdp.on("Tracing.dataCollected", (data: { value: typeof events }) => events.push(...data.value));
  const done = new Promise<void>((resolve) => cdp.once("Tracing.tracingComplete", () => resolve()));
  // The top-level tasks alone: the timeline's detailed events would add their own cost to every key.
  await cdp.send("Tracing.start", { categories: "toplevel,blink.user_timing", transferMode: "ReportEvents" });
  const mark = () => page.evaluate(() => performance.mark("orlumi-key"));
  for (const key of keys) {
    await mark();
    await page.keyboard.type(key);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 0)))));
  }
  await mark();
  await cdp.send("Tracing.end");
  await done;
  await cdp.detach();
  // The marks are made on the renderer's main thread; a key's work lies between its mark and the next.
  const marks = events.filter((event) => event.name === "orlumi-key").sort((a, b) => a.ts - b.ts);
  const main = marks[0];
  const work = marks.slice(1).map(() => ({ wall: 0, cpu: 0 }));
  for (const event of events) {
    if (event.name !== "ThreadControllerImpl::RunTask" || event.ph !== "X" || event.pid !== main?.pid || event.tid !== main.tid) continue;
    const index = marks.findIndex((mark, at) => event.ts >= mark.ts && event.ts < (marks[at + 1]?.ts ?? -Infinity));
    const key = work[index];
    if (key !== undefined) {
      key.wall += (event.dur ?? 0) / 1000;
      key.cpu += (event.tdur ?? event.dur ?? 0) / 1000;
    }
  }
  if (work.every((key) => key.wall === 0)) {
    throw new Error("the trace holds no tasks of the page's main thread");
  }
  return work;
}

/**
 * Puts the cursor at the end of the block's last line (`up` 1) or of the line
 * above it (`up` 2), and scrolls the editor so that the top of the grid under
 * the block stands in the middle of its view, the cursor above it.
 */
async function toEndOfLineAboveFence(page: Page, up: number): Promise<void> {
  await page.click("#editor .cm-content");
  await page.keyboard.press("Control+End");
  for (let line = 0; line < up; line += 1) {
    await page.keyboard.press("ArrowUp");
  }
  await page.keyboard.press("End");
  await page.locator("#editor .cm-content > :last-child").evaluate((last) => {
    const scroller = last.closest(".cm-scroller") as HTMLElement;
    const view = scroller.getBoundingClientRect();
    scroller.scrollTop += last.getBoundingClientRect().top - view.top - view.height / 2;
  });
}

/**
 * Typing at the end of a 10 KB konnakkol line and of a 10 KB swara line, each
 * against the same note with the block's fence written as plain text (no live
 * grid, no lint), and in the short row under the konnakkol line. The grid's
 * share of a key is the difference of the medians; its goal is on CPU time.
 */
async function benchLongLines(page: Page, hook: (name: "dialog", body: unknown) => Promise<void>, folder: string): Promise<void> {
  await openFolder(page, hook, folder);
  const grid = page.locator("#editor .cn-inline");
  // Types `keys` at the end of the open note's line `up` lines above its closing fence.
  const typeAt = async (up: number, keys: string): Promise<KeyWork[]> => {
    await toEndOfLineAboveFence(page, up);
    await page.waitForTimeout(300);
    const work = await workPerKey(page, keys);
    // Saved, so that the next note opens without the question about unsaved changes.
    await page.keyboard.press("Control+S");
    await page.waitForFunction(() => document.getElementById("status")?.textContent === "saved");
    return work;
  };
  const results: { label: string; grid: KeyWork[]; plain: KeyWork[] }[] = [];
  let kept = false;
  const shortRowKeys = " S R G M P D";
  for (const [file, label, keys] of [
    ["jathi", "10 KB konnakkol line of T64", " Ta Ka Dhi Mi Ta Ka Ta"],
    ["swaras", "10 KB swara line", " S R G M P D N S+ S+ N"],
  ] as const) {
    await openNote(page, `${file}-text.md`, `${file} as text`);
    const plain = await typeAt(2, keys.slice(0, LONG_LINE_KEYS));
    const plainShort = file === "jathi" ? await typeAt(1, shortRowKeys) : [];
    await openNote(page, `${file}.md`, `${file} in a grid`);
    // The grid stands under the block's last line: bring it into view once it is drawn.
    await toEndOfLineAboveFence(page, 1);
    await grid.waitFor();
    const cells = await grid.locator(".cn-grid > :nth-child(2) :is(.cn-sollu, .cn-bar, .cn-sw, .cn-dur)").count();
    results.push({ label: `${label} (${cells} cells)`, grid: await typeAt(2, keys.slice(0, LONG_LINE_KEYS)), plain });
    if (file === "jathi") {
      // Typing in another row of the block leaves the konnakkol line's element as it was.
      await grid.locator(".cn-konnakkol").evaluate((line) => ((line as HTMLElement).dataset.probe = "kept"));
      results.push({ label: "typing in the short row under it", grid: await typeAt(1, shortRowKeys), plain: plainShort });
      kept = (await grid.locator(".cn-konnakkol").getAttribute("data-probe")) === "kept";
    }
  }
  console.log(
    `typing at the end of a 10 KB line, a key at a time, its grid in view: the main thread's work a key ` +
      `(median of ${LONG_LINE_KEYS}, CPU time, wall time in brackets):`,
  );
  let met = true;
  const typical = (work: KeyWork[], of: keyof KeyWork) => median(work.map((key) => key[of]));
  for (const { label, grid: withGrid, plain } of results) {
    const share = typical(withGrid, "cpu") - typical(plain, "cpu");
    met &&= share <= LONG_LINE_MS;
    console.log(
      `  ${label.padEnd(40)} ${ms(typical(withGrid, "cpu"))} (${ms(typical(withGrid, "wall"))}); ` +
        `as plain text ${ms(typical(plain, "cpu"))} (${ms(typical(plain, "wall"))}); ` +
        `the grid's parse and draw ${ms(share)} (${ms(typical(withGrid, "wall") - typical(plain, "wall"))}) ` +
        `(goal ≤ ${LONG_LINE_MS} ms): ${share <= LONG_LINE_MS ? "met" : "NOT met"}`,
    );
  }
  console.log(`  the konnakkol line kept its element while the row under it was typed in: ${kept ? "yes" : "NO"}`);
  if (!met || !kept) {
    process.exitCode = 1;
  }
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
  const lines = join(work, "lines");
  mkdirSync(lines, { recursive: true });
  for (const [file, line] of [["jathi", JATHI_LINE], ["swaras", SWARA_LINE]] as const) {
    writeFileSync(join(lines, `${file}.md`), longLineNote(`${file} in a grid`, "carnatic", line));
    writeFileSync(join(lines, `${file}-text.md`), longLineNote(`${file} as text`, "text", line));
  }
  const { bridge, child } = await startBridge(work, [], bridgeExecutable);
  const core = process.env.ORLUMI_BENCH_CPU;
  if (core !== undefined && core !== "") {
    // Every process of the browser on one core.
    const pinned = join(work, "chromium-pinned");
    writeFileSync(pinned, `#!/bin/sh\nexec taskset -c ${Number(core)} ${process.env.ORLUMI_CHROMIUM ?? "/usr/bin/chromium"} "$@"\n`, { mode: 0o755 });
    process.env.ORLUMI_CHROMIUM = pinned;
    console.log(`chromium pinned to core ${Number(core)}`);
  }
  const context = await launchChromium(join(work, "profile"));
  try {
    const page = await context.newPage();
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.goto(bridge.url);
    await page.locator("html[data-started]").waitFor();
    const hook = (name: "dialog", body: unknown) => bridge.hook(name, body);
    await benchTyping(page, hook, folder);
    await benchPreview(page, chunk);
    await benchLongLines(page, hook, lines);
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
