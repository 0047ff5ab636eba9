// The preview and typing with large notes, in Debian's chromium against
// `orlumi-bridge --serve` (run by bench/interface-preview.sh):
//
// - for a 100 KB and a 1 MB note with the preview shown: from the answer of
//   the analysis that a keystroke set off to the preview shown (the render
//   command, the sanitiser, formulas, code colouring and boxes; no diagrams),
//   split into the render command's request and the page's own work, against
//   `render_fragment` alone for the same text, all in one run;
// - typing 100 characters into the 1 MB note with the preview hidden: the
//   longest main-thread work of a keystroke, and the page's long tasks.

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { launchChromium, startBridge } from "../../app/e2e/bridge";
import { median, ms } from "../lib/page-run";

const RUNS = 7;
const GOAL_RATIO = 2;
const GOAL_TASK_MS = 50;
const TYPED = 100;

/** One section of an ordinary note: a heading, prose with inline markup and a formula, a list, a table and code. */
function section(index: number): string {
  return [
    `## Section ${index}`,
    "",
    `Practice notes for day ${index}: the **arohanam** went *smoothly*, the ~~old~~ new fingering of [the varnam](https://example.org/v${index}) helped, and the ratio $\\frac{3}{2}$ held.`,
    "A second line of the same paragraph, long enough to wrap in the preview and to give the sanitiser some text to walk through.",
    "",
    "- [x] sarali varisai in three speeds",
    "- [ ] janta varisai with gamakas",
    "- a plain point with `inline code`",
    "",
    "| swara | ratio | cents |",
    "| --- | :-: | --: |",
    `| Sa | 1 | 0 |`,
    `| Pa | 3/2 | 702 |`,
    "",
    "```python",
    `def cents(ratio: float) -> float:  # section ${index}`,
    "    return 1200 * math.log2(ratio)",
    "```",
    "",
  ].join("\n");
}

/** A note of about `bytes` bytes, built of sections. */
function noteOf(bytes: number): string {
  const parts = ["# Big note\n\n"];
  let size = parts[0]!.length;
  for (let index = 1; size < bytes; index += 1) {
    const next = section(index);
    parts.push(next);
    size += Buffer.byteLength(next);
  }
  return parts.join("");
}

/**
 * Watches the page: when the analysis answer and the render request and
 * answer pass, and when the preview stops being busy.
 */
async function instrument(page: Page): Promise<void> {
  await page.evaluate(() => {
    const state = { analyzed: 0, renderSent: 0, renderAnswered: 0, shown: 0, renderBody: "" };
    (globalThis as unknown as { benchState: typeof state }).benchState = state;
    const send = window.fetch.bind(window);
    window.fetch = async (input, init) => {
      const body = typeof init?.body === "string" ? init.body : "";
      const render = body.startsWith('{"cmd":"render_fragment"');
      if (render) {
        state.renderSent = performance.now();
        state.renderBody = body;
      }
      const response = await send(input, init);
      // The body is read by the caller; the answer counts once it is in.
      const text = await response.text();
      if (body.startsWith('{"cmd":"analyze"')) {
        state.analyzed = performance.now();
      } else if (render) {
        state.renderAnswered = performance.now();
      }
      return new Response(text, { status: response.status, headers: response.headers });
    };
    const preview = document.getElementById("preview")!;
    new MutationObserver(() => {
      if (!preview.hasAttribute("aria-busy") && state.renderAnswered > 0) {
        state.shown = performance.now();
      }
    }).observe(preview, { attributes: true, attributeFilter: ["aria-busy"] });
  });
}

/** `render_fragment` alone, called from the page with the text of the page's last render, in milliseconds. */
function timeRenderAlone(page: Page): Promise<number> {
  return page.evaluate(async () => {
    const body = (globalThis as unknown as { benchState: { renderBody: string } }).benchState.renderBody;
    const started = performance.now();
    const response = await fetch("/invoke", { method: "POST", headers: { "Content-Type": "application/json" }, body });
    const envelope = (await response.json()) as { ok: boolean };
    if (!envelope.ok) {
      throw new Error("render_fragment failed");
    }
    return performance.now() - started;
  });
}

/** One keystroke's way to the preview: [analysis answer to preview shown, the render request's share]. */
/** Forgets the times of the last render. */
function resetState(page: Page): Promise<void> {
  return page.evaluate(() => {
    const state = (globalThis as unknown as { benchState: Record<string, number | string> }).benchState;
    for (const key of ["analyzed", "renderSent", "renderAnswered", "shown"]) {
      state[key] = 0;
    }
  });
}

async function timeKeystroke(page: Page): Promise<[number, number]> {
  await resetState(page);
  // The editor is hidden while the preview is shown: the key's edit goes straight to the editor's view.
  await page.evaluate(() => {
    type View = { state: { doc: { length: number } }; dispatch(spec: unknown): void };
    // The editor library's own way back from its element to its view (EditorView.findFromDOM).
    const view = (document.querySelector(".cm-content") as unknown as { cmTile: { root: { view: View } } }).cmTile.root.view;
    view.dispatch({ changes: { from: view.state.doc.length, insert: "x" }, userEvent: "input.type" });
  });
  await page.waitForFunction(() => (globalThis as unknown as { benchState: { shown: number } }).benchState.shown > 0, undefined, {
    timeout: 120_000,
  });
  return page.evaluate(() => {
    const state = (globalThis as unknown as { benchState: { analyzed: number; renderSent: number; renderAnswered: number; shown: number } }).benchState;
    return [state.shown - state.analyzed, state.renderAnswered - state.renderSent];
  });
}

async function openNote(page: Page, hook: (name: "dialog", body: unknown) => Promise<void>, folder: string, name: string): Promise<void> {
  await hook("dialog", { kind: "open", answer: folder });
  await page.click("#openFolderBtn");
  await page.waitForFunction(() => /^vault: \d+ files$/.test(document.getElementById("status")?.textContent ?? ""));
  await page.locator(".ncard").first().click();
  await page.waitForFunction((file) => document.getElementById("status")?.textContent === `opened ${file}`, name, { timeout: 120_000 });
}

async function benchPreview(page: Page, hook: (name: "dialog", body: unknown) => Promise<void>, folder: string, label: string): Promise<void> {
  await openNote(page, hook, folder, "note.md");
  await resetState(page);
  await page.click("#previewBtn");
  await page.waitForFunction(() => (globalThis as unknown as { benchState: { shown: number } }).benchState.shown > 0, undefined, {
    timeout: 120_000,
  });
  // The first render builds every block; the later ones reuse the blocks that did not change.
  const [firstWhole, firstRequest] = await page.evaluate(() => {
    const state = (globalThis as unknown as { benchState: { renderSent: number; renderAnswered: number; shown: number } }).benchState;
    return [state.shown - state.renderSent, state.renderAnswered - state.renderSent];
  });
  await timeKeystroke(page);
  const alone: number[] = [];
  const total: number[] = [];
  const own: number[] = [];
  for (let run = 0; run < RUNS; run += 1) {
    alone.push(await timeRenderAlone(page));
    const [whole, request] = await timeKeystroke(page);
    total.push(whole);
    own.push(whole - request);
  }
  const steps = await page.evaluate((runs) => {
    const byStep: Record<string, number[]> = {};
    for (const entry of performance.getEntriesByType("measure")) {
      if (entry.name.startsWith("preview:")) {
        (byStep[entry.name.slice("preview:".length)] ??= []).push(entry.duration);
      }
    }
    return Object.entries(byStep).map(([name, durations]) => [name, durations.slice(-runs)] as const);
  }, RUNS);
  const ratio = median(own) / median(alone);
  console.log(`${label} note, preview shown, medians of ${RUNS} runs:`);
  console.log(`  render_fragment alone                         ${ms(median(alone))}`);
  console.log(`  analysis answer to preview shown              ${ms(median(total))}`);
  console.log(`    of which the page's own work                ${ms(median(own))}`);
  console.log(`      by step: ${steps.map(([name, durations]) => `${name} ${ms(median([...durations]))}`).join(", ")}`);
  console.log(`  first render on showing the preview (once)     ${ms(firstWhole)}, of which the page's own work ${ms(firstWhole - firstRequest)}`);
  console.log(`  ratio page / render ${ratio.toFixed(2)} (goal at most ${GOAL_RATIO}): ${ratio <= GOAL_RATIO ? "met" : "NOT met"}`);
  await page.click("#previewBtn");
}

async function benchTyping(page: Page): Promise<void> {
  await page.click("#editor .cm-content");
  await page.keyboard.press("Control+End");
  await page.evaluate(() => {
    const seen = { longestEvent: 0, longTasks: [] as number[] };
    (globalThis as unknown as { typingState: typeof seen }).typingState = seen;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        seen.longTasks.push(entry.duration);
      }
    }).observe({ type: "longtask" });
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries() as PerformanceEventTiming[]) {
        // The main thread's work for the key: its handlers and the editor's update, up to the next paint.
        seen.longestEvent = Math.max(seen.longestEvent, entry.duration);
      }
    }).observe({ type: "event", durationThreshold: 16, buffered: false } as PerformanceObserverInit);
  });
  for (let index = 0; index < TYPED; index += 1) {
    await page.keyboard.type(String.fromCharCode(97 + (index % 26)), { delay: 0 });
    await page.waitForTimeout(30);
  }
  // The analysis after the last key, then the list is drawn.
  await page.waitForTimeout(1500);
  const result = await page.evaluate(() => (globalThis as unknown as { typingState: { longestEvent: number; longTasks: number[] } }).typingState);
  const longest = Math.max(0, ...result.longTasks);
  console.log(`typing ${TYPED} characters into the 1 MB note (preview hidden), 30 ms apart:`);
  console.log(`  longest key event, input to next paint        ${result.longestEvent === 0 ? "under 16 ms" : ms(result.longestEvent)}`);
  console.log(`  long tasks (over 50 ms), the analysis after the last key included: ${result.longTasks.length}${result.longTasks.length ? `, longest ${ms(longest)}` : ""}`);
  const worst = Math.max(result.longestEvent, longest);
  console.log(`  goal: no main-thread task of ${GOAL_TASK_MS} ms or more: ${worst < GOAL_TASK_MS ? "met" : "NOT met"}`);
}

async function main(): Promise<void> {
  const bridgeExecutable = process.argv[2];
  if (!bridgeExecutable) {
    throw new Error("usage: preview_bench <orlumi-bridge>");
  }
  const work = mkdtempSync(join(tmpdir(), "orlumi-bench-"));
  const sizes: [string, number][] = [
    ["100 KB", 100 * 1024],
    ["1 MB", 1 << 20],
  ];
  for (const [label, bytes] of sizes) {
    const folder = join(work, label.replace(" ", ""));
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, "note.md"), noteOf(bytes));
  }
  const { bridge, child } = await startBridge(work, [], bridgeExecutable);
  const context = await launchChromium(join(work, "profile"));
  try {
    const page = await context.newPage();
    await page.setViewportSize({ width: 1280, height: 900 });
    const hook = (name: "dialog", body: unknown) => bridge.hook(name, body);
    for (const [label] of sizes) {
      // A fresh page per note: the edits of the one before are not to be asked about.
      await page.goto(bridge.url);
      await page.locator("html[data-started]").waitFor();
      await instrument(page);
      await benchPreview(page, hook, join(work, label.replace(" ", "")), label);
    }
    await benchTyping(page);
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
