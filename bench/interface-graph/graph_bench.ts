// The knowledge graph of a generated workspace of 2,000 notes and 8,000 wiki
// links, in Debian's chromium against `orlumi-bridge --serve` (run by
// bench/interface-graph.sh):
//
// - frames per second while the simulation runs, counted in the page over a
//   few seconds with the graph open (goal: at least 30), and the page's own
//   script time per frame;
// - the time from the graph button to the first frame drawn, against the
//   time of the `get_vault_graph` command alone, both measured in the page;
// - besides, one simulation step alone in Node, for the share of the
//   layout in a frame.

import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import type { VaultGraph } from "../../app/src/backend/records";
import { createLayout, simulationStep } from "../../app/src/plugins/graph/model";
import { median, ms, runBenchmark, withPage } from "../lib/page-run";

const NOTES = 2000;
// Each note links to four others at these distances in the list: 8,000 links.
const STRIDES = [1, 7, 31, 211];
const RUNS = 7;
const FPS_SECONDS = 4;
const FPS_WINDOWS = 3;
const GOAL_FPS = 30;

const name = (i: number) => `note-${String(i).padStart(4, "0")}`;

/** Notes in 20 folders, each naming four others in wiki links. */
function generateFolder(root: string): void {
  for (let i = 0; i < NOTES; i += 1) {
    const folder = join(root, `area-${i % 20}`);
    mkdirSync(folder, { recursive: true });
    const links = STRIDES.map((stride) => `[[${name((i + stride) % NOTES)}]]`).join(", ");
    writeFileSync(join(folder, `${name(i)}.md`), `# Note ${i}\n\nSee ${links}.\n\nSome text of the note, long enough to read.\n`);
  }
}

/** One `get_vault_graph` call made in the page, answer parsed, in milliseconds; also the answer's size. */
function timeGraphCommand(page: Page, root: string): Promise<{ time: number; nodes: number; links: number }> {
  return page.evaluate(async (folder) => {
    const started = performance.now();
    const response = await fetch("/invoke", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ cmd: "get_vault_graph", args: { root: folder } }),
    });
    const envelope = (await response.json()) as { ok: boolean; value: { nodes: unknown[]; links: unknown[] } };
    if (!envelope.ok) {
      throw new Error("get_vault_graph failed");
    }
    return { time: performance.now() - started, nodes: envelope.value.nodes.length, links: envelope.value.links.length };
  }, root);
}

/** From the graph button to the first frame painted after the view's first drawing, in milliseconds. */
function timeOpening(page: Page): Promise<number> {
  return page.evaluate(async () => {
    const frame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));
    const started = performance.now();
    const shown = new Promise<void>((resolve) => {
      const watch = new MutationObserver(() => {
        if (document.querySelector(".gv-overlay")) {
          watch.disconnect();
          resolve();
        }
      });
      watch.observe(document.body, { childList: true });
    });
    document.getElementById("graphBtn")!.click();
    await shown;
    // The view draws in the next frame; the one after shows it.
    await frame();
    await frame();
    return performance.now() - started;
  });
}

/** Frames per second over a few seconds, counted in the page while the graph is open. */
function framesPerSecond(page: Page, seconds: number): Promise<{ fps: number; worst: number }> {
  return page.evaluate(async (span) => {
    let frames = 0;
    let worst = 0;
    let last = performance.now();
    const started = last;
    await new Promise<void>((resolve) => {
      const tick = (now: number) => {
        frames += 1;
        worst = Math.max(worst, now - last);
        last = now;
        if (now - started < span * 1000) {
          requestAnimationFrame(tick);
        } else {
          resolve();
        }
      };
      requestAnimationFrame(tick);
    });
    return { fps: frames / ((performance.now() - started) / 1000), worst };
  }, seconds);
}

async function closeGraph(page: Page): Promise<void> {
  await page.keyboard.press("Escape");
  await page.locator(".gv-overlay").waitFor({ state: "detached" });
}

/** One simulation step in Node on the same graph, median of 30. */
function timeStepInNode(graph: VaultGraph): number {
  const layout = createLayout(graph, 640, 360);
  const times: number[] = [];
  for (let run = 0; run < 40; run += 1) {
    const started = performance.now();
    simulationStep(layout, 640, 360, -1);
    if (run >= 10) {
      times.push(performance.now() - started);
    }
  }
  return median(times);
}

runBenchmark("graph_bench", async (bridgeExecutable) => {
  const work = mkdtempSync(join(tmpdir(), "orlumi-bench-"));
  const folder = join(work, "notes");
  generateFolder(folder);
  await withPage(work, bridgeExecutable, async (page, bridge) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await bridge.hook("dialog", { kind: "open", answer: folder });
    await page.click("#openFolderBtn");
    await page.waitForFunction(() => /^vault: \d+ files$/.test(document.getElementById("status")?.textContent ?? ""), undefined, {
      timeout: 120_000,
    });

    // Once each to warm the file cache and the page.
    const size = await timeGraphCommand(page, folder);
    await timeOpening(page);
    await closeGraph(page);
    const command: number[] = [];
    const opening: number[] = [];
    for (let run = 0; run < RUNS; run += 1) {
      command.push((await timeGraphCommand(page, folder)).time);
      opening.push(await timeOpening(page));
      await closeGraph(page);
    }

    // The page's own share of a frame: each animation-frame callback timed.
    await page.evaluate(() => {
      const times: number[] = [];
      (globalThis as unknown as { callbackTimes: number[] }).callbackTimes = times;
      const request = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) =>
        request((now) => {
          const started = performance.now();
          callback(now);
          times.push(performance.now() - started);
        });
    });
    await timeOpening(page);
    const windows: { fps: number; worst: number }[] = [];
    for (let run = 0; run < FPS_WINDOWS; run += 1) {
      windows.push(await framesPerSecond(page, FPS_SECONDS));
    }
    // The graph's callbacks are the long ones; the counting loop's take next to nothing.
    const callbacks = await page.evaluate(() =>
      (globalThis as unknown as { callbackTimes: number[] }).callbackTimes.filter((time) => time > 1),
    );
    await closeGraph(page);

    const answer = await page.evaluate(async (root) => {
      const response = await fetch("/invoke", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ cmd: "get_vault_graph", args: { root } }),
      });
      return ((await response.json()) as { value: unknown }).value;
    }, folder);
    const step = timeStepInNode(answer as VaultGraph);

    const fps = median(windows.map((window) => window.fps));
    console.log(`knowledge graph of ${size.nodes} nodes and ${size.links} links, 1280 x 800 page (load average ${loadavg()[0]!.toFixed(1)} on ${cpus().length} cores):`);
    console.log(`  frames per second while the simulation runs, median of ${FPS_WINDOWS} windows of ${FPS_SECONDS} s  ${fps.toFixed(1)}`);
    console.log(`    windows ${windows.map((window) => window.fps.toFixed(1)).join(", ")}; longest frame ${ms(Math.max(...windows.map((window) => window.worst)))}`);
    console.log(`    goal at least ${GOAL_FPS}: ${fps >= GOAL_FPS ? "met" : "NOT met"}`);
    console.log(`    the page's script per frame (a step and the drawing calls)  ${ms(median(callbacks))}`);
    console.log(`    one simulation step alone in Node                          ${ms(step)}`);
    console.log(`  medians of ${RUNS} runs:`);
    console.log(`  get_vault_graph alone                                  ${ms(median(command))}`);
    console.log(`  graph button to the first frame shown                  ${ms(median(opening))}`);
    console.log(`  ratio ${(median(opening) / median(command)).toFixed(2)}`);
  });
});
