// A long AI reply streamed into the page, in Debian's chromium against
// `orlumi-bridge --serve` and a fake Ollama server on 127.0.0.1 (the
// end-to-end tests' own, app/e2e/ai-servers.ts); run by
// bench/interface-stream.sh:
//
// - 1,000 and 8,000 pieces of 5 characters written into the note by
//   "AI: continue writing", and the same into a chat bubble: from the first
//   piece the server sends to the page showing the whole reply ("AI continue
//   done"; the send button back), against the back end's own time for the
//   same stream (`ai_chat_stream` called in the page, its pieces counted and
//   dropped);
// - the page's long tasks meanwhile (a PerformanceObserver of "longtask").
//
// Goals: 8,000 pieces within 2 s plus the back end's own time, the time for
// 8,000 at most 10 times the time for 1,000, and no task of the page over
// 100 ms.

import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { type Exchange, type FakeServer, startFakeOllama } from "../../app/e2e/ai-servers";
import type { Bridge } from "../../app/e2e/bridge";
import { median, ms, runBenchmark, withPage } from "../lib/page-run";

const SIZES = [1000, 8000];
const RUNS = 3;
const GOAL_EXTRA_MS = 2000;
const GOAL_GROWTH = 10;
const GOAL_TASK_MS = 100;
// Generous: the page before its streamed replies were drawn once per frame took minutes for 8,000 pieces.
const WAIT_MS = 20 * 60_000;

/** The reply: pieces of 5 characters, words in paragraphs of 80 pieces. */
function pieces(count: number): string[] {
  return Array.from({ length: count }, (_, index) => (index % 80 === 79 ? "end\n\n" : `w${String(index % 1000).padStart(3, "0")} `));
}

/** Sends every piece as the server streams it, then ends the reply; answers the time the first piece went, in Node's clock. */
function sendAll(exchange: Exchange, reply: string[]): number {
  const started = performance.now();
  for (const piece of reply) {
    exchange.piece(piece);
  }
  exchange.end();
  return started;
}

interface PageState {
  longTasks: { start: number; duration: number }[];
}

/** Records the page's long tasks from now on. */
async function watchLongTasks(page: Page): Promise<void> {
  await page.evaluate(() => {
    const state: PageState = { longTasks: [] };
    (globalThis as unknown as { streamBench: PageState }).streamBench = state;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        state.longTasks.push({ start: entry.startTime, duration: entry.duration });
      }
    }).observe({ type: "longtask" });
  });
}

/** The page's clock now. */
const pageNow = (page: Page) => page.evaluate(() => performance.now());

/** The longest task of the page that started at or after `since` (page clock), 0 when none was over 50 ms. */
function longestTaskSince(page: Page, since: number): Promise<number> {
  return page.evaluate((from) => {
    const state = (globalThis as unknown as { streamBench: PageState }).streamBench;
    return Math.max(0, ...state.longTasks.filter((task) => task.start + task.duration >= from).map((task) => task.duration));
  }, since);
}

/** A fresh page with the folder open: no chat history, no unsaved note. */
async function freshPage(page: Page, bridge: Bridge, folder: string): Promise<void> {
  await page.goto(bridge.url);
  await page.locator("html[data-started]").waitFor();
  await bridge.hook("dialog", { kind: "open", answer: folder });
  await page.click("#openFolderBtn");
  await page.waitForFunction(() => /^vault: \d+ files$/.test(document.getElementById("status")?.textContent ?? ""));
  await watchLongTasks(page);
}

/**
 * The back end's own time for a stream: `ai_chat_stream` called from the
 * page as the page calls it, its pieces counted off the page's own event
 * stream (read as the page reads it) and dropped, until the answer and every
 * piece have arrived.
 */
async function timeBackEnd(page: Page, server: FakeServer, reply: string[]): Promise<number> {
  const call = page.evaluate(
    async ([baseUrl, expected]) => {
      const channel = 2_000_000_001;
      const marker = `"channel":${channel},`;
      const events = await fetch("/events", { cache: "no-store" });
      const reader = events.body!.pipeThrough(new TextDecoderStream()).getReader();
      const counted = (async () => {
        let received = 0;
        let rest = "";
        while (received < expected) {
          const { value, done } = await reader.read();
          if (done) {
            throw new Error("the event stream ended");
          }
          const text = rest + value;
          const end = text.lastIndexOf("\n\n") + 2;
          received += text.slice(0, end).split(marker).length - 1;
          rest = text.slice(end);
        }
        await reader.cancel();
      })();
      const response = await fetch("/invoke", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({
          cmd: "ai_chat_stream",
          args: {
            provider: "ollama",
            model: "bench",
            baseUrl,
            apiKey: null,
            system: null,
            messages: [{ role: "user", content: "Write at length." }],
            onChunk: `__CHANNEL__:${channel}`,
          },
        }),
      });
      const envelope = (await response.json()) as { ok: boolean; error?: string };
      if (!envelope.ok) {
        throw new Error(envelope.error);
      }
      await counted;
    },
    [server.url, reply.length] as const,
  );
  const started = sendAll(await server.next(), reply);
  await call;
  return performance.now() - started;
}

/** One continue-writing of `reply` at the end of the note `draft-<index>.md`, checked on disk after a save. */
async function timeEditor(page: Page, server: FakeServer, folder: string, index: number, reply: string[]): Promise<{ time: number; task: number }> {
  const file = `draft-${index}.md`;
  await page.locator(".ncard", { has: page.locator(".t", { hasText: `Draft ${index}` }) }).click();
  await page.waitForFunction((name) => document.getElementById("status")?.textContent === `opened ${name}`, file);
  await page.click("#editor .cm-content");
  await page.keyboard.press("Control+End");
  await page.keyboard.press("Control+Shift+P");
  await page.keyboard.type("AI: continue writing");
  await page.waitForFunction(() => document.querySelector(".pal-item.sel .pal-main")?.textContent === "AI: continue writing");
  await page.keyboard.press("Enter");
  const exchange = await server.next();
  const since = await pageNow(page);
  const started = sendAll(exchange, reply);
  await page.waitForFunction(() => document.getElementById("status")?.textContent === "AI continue done", undefined, {
    polling: "raf",
    timeout: WAIT_MS,
  });
  const time = performance.now() - started;
  const task = await longestTaskSince(page, since);
  await page.keyboard.press("Control+S");
  await page.waitForFunction(() => document.getElementById("status")?.textContent === "saved");
  if (!readFileSync(join(folder, file), "utf8").endsWith(reply.join(""))) {
    throw new Error(`the note ${file} does not end with the whole reply`);
  }
  return { time, task };
}

/** One chat turn answered by `reply`, until the bubble holds all of it and the send button is back. */
async function timeChat(page: Page, server: FakeServer, reply: string[]): Promise<{ time: number; task: number }> {
  await page.click(".side-tab[data-tab=ai]");
  await page.locator("#pane-ai .ai-wrap").waitFor();
  await page.fill(".ai-in textarea", "Write at length.");
  await page.press(".ai-in textarea", "Enter");
  const exchange = await server.next();
  const since = await pageNow(page);
  const started = sendAll(exchange, reply);
  const length = reply.join("").length;
  await page.waitForFunction(
    (expected) => {
      const send = document.querySelector<HTMLButtonElement>(".ai-send");
      const bubbles = document.querySelectorAll(".ai-msgs .ai-bot");
      return send !== null && !send.disabled && bubbles[bubbles.length - 1]?.textContent?.length === expected;
    },
    length,
    { polling: "raf", timeout: WAIT_MS },
  );
  const time = performance.now() - started;
  const task = await longestTaskSince(page, since);
  const shown = await page.evaluate(() => [...document.querySelectorAll(".ai-msgs .ai-bot")].at(-1)?.textContent ?? "");
  if (shown !== reply.join("")) {
    throw new Error("the chat bubble does not hold the whole reply");
  }
  return { time, task };
}

interface Figures {
  backEnd: Map<number, number>;
  editor: Map<number, number>;
  chat: Map<number, number>;
  editorTask: number;
  chatTask: number;
}

function report(figures: Figures): void {
  const [small, large] = SIZES as [number, number];
  const backEnd = figures.backEnd.get(large)!;
  const line = (label: string, value: number) => console.log(`  ${label.padEnd(48)}${ms(value)}`);
  console.log(
    `streamed replies of pieces of 5 characters, medians of ${RUNS} runs (load average ${loadavg()[0]!.toFixed(1)} on ${cpus().length} cores):`,
  );
  for (const count of SIZES) {
    line(`${count} pieces, the back end alone`, figures.backEnd.get(count)!);
    line(`${count} pieces into the note (continue writing)`, figures.editor.get(count)!);
    line(`${count} pieces into the chat`, figures.chat.get(count)!);
  }
  const goal = (met: boolean) => (met ? "met" : "NOT met");
  for (const [where, times, task] of [
    ["note", figures.editor, figures.editorTask],
    ["chat", figures.chat, figures.chatTask],
  ] as const) {
    const time = times.get(large)!;
    const growth = time / times.get(small)!;
    console.log(
      `  ${where}: ${large} pieces ${ms(time)} (goal within ${ms(GOAL_EXTRA_MS + backEnd)}, 2 s over the back end): ${goal(time <= GOAL_EXTRA_MS + backEnd)}`,
    );
    console.log(`  ${where}: ${large} / ${small} pieces ${growth.toFixed(1)} times (goal at most ${GOAL_GROWTH}): ${goal(growth <= GOAL_GROWTH)}`);
    console.log(
      `  ${where}: longest task of the page ${task === 0 ? "under 50 ms" : ms(task)} (goal at most ${GOAL_TASK_MS} ms): ${goal(task <= GOAL_TASK_MS)}`,
    );
  }
}

runBenchmark("stream_bench", async (bridgeExecutable) => {
  const work = mkdtempSync(join(tmpdir(), "orlumi-bench-"));
  const folder = join(work, "notes");
  const server = await startFakeOllama();
  mkdirSync(join(folder, ".orlumi", "ai"), { recursive: true });
  writeFileSync(join(folder, ".orlumi", "ai", "config.json"), JSON.stringify({ provider: "ollama", model: "bench", baseUrls: { ollama: server.url } }));
  const runs = [{ count: SIZES[0]!, warmUp: true }, ...SIZES.flatMap((count) => Array.from({ length: RUNS }, () => ({ count, warmUp: false })))];
  runs.forEach((_, index) => writeFileSync(join(folder, `draft-${index}.md`), `# Draft ${index}\n\nThe start of a long text.\n`));
  const times = { backEnd: [] as [number, number][], editor: [] as [number, number][], chat: [] as [number, number][] };
  let editorTask = 0;
  let chatTask = 0;
  try {
    await withPage(work, bridgeExecutable, async (page, bridge) => {
      await page.setViewportSize({ width: 1280, height: 800 });
      for (const [index, { count, warmUp }] of runs.entries()) {
        const reply = pieces(count);
        await freshPage(page, bridge, folder);
        const backEnd = await timeBackEnd(page, server, reply);
        const editor = await timeEditor(page, server, folder, index, reply);
        await freshPage(page, bridge, folder);
        const chat = await timeChat(page, server, reply);
        if (!warmUp) {
          times.backEnd.push([count, backEnd]);
          times.editor.push([count, editor.time]);
          times.chat.push([count, chat.time]);
          editorTask = Math.max(editorTask, editor.task);
          chatTask = Math.max(chatTask, chat.task);
        }
      }
    });
  } finally {
    await server.close();
  }
  const medians = (rows: [number, number][]) =>
    new Map(SIZES.map((count) => [count, median(rows.filter(([size]) => size === count).map(([, time]) => time))]));
  report({ backEnd: medians(times.backEnd), editor: medians(times.editor), chat: medians(times.chat), editorTask, chatTask });
});
