// The interface with a large folder and a large note, in Debian's chromium
// against `orlumi-bridge --serve` (run by bench/interface-notes.sh):
//
// - opening a folder of 5,000 generated notes: the time from the answer of
//   the folder dialog to the note list shown, against the time of the
//   `list_vault` command alone on the same folder, both measured in the page;
// - saving a 1 MB note after a one-character edit, as the page saves it (the
//   loaded text and one replacement), against a save of the whole text: the
//   bytes each request sends, and its time.

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { launchChromium, startBridge } from "../../app/e2e/bridge";

const NOTES = 5000;
const RUNS = 7;
const BIG_NOTE_BYTES = 1 << 20;
const GOAL_RATIO = 1.5;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
}

const ms = (value: number) => `${value.toFixed(1)} ms`;

/** A folder of generated notes in 50 notebooks, with front matter, headings and task lists. */
function generateFolder(root: string): void {
  const statuses = ["active", "on-hold", "completed", "dropped", ""];
  for (let i = 0; i < NOTES; i += 1) {
    const folder = join(root, `notebook-${String(i % 50).padStart(2, "0")}`, i % 3 === 0 ? "archive" : "");
    mkdirSync(folder, { recursive: true });
    const status = statuses[i % statuses.length];
    const front = [`tags: [tag${i % 40}, topic${i % 7}]`, status ? `status: ${status}` : "", i % 97 === 0 ? "pinned: true" : ""]
      .filter(Boolean)
      .join("\n");
    const body = [
      `# Note number ${i}`,
      "",
      `This is the excerpt of note ${i}, written so that the listing has a paragraph to cut.`,
      "",
      "- [x] a finished task",
      "- [ ] an open task",
      "",
      "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt.\n".repeat(4),
    ].join("\n");
    writeFileSync(join(folder, `note-${i}.md`), `---\n${front}\n---\n${body}`);
  }
}

/**
 * Watches the page: the time the folder dialog's answer arrives (its fetch
 * resolves), and the time the next frame is painted after the status line
 * reports the listing. Also records every request body the page sends.
 */
async function instrument(page: Page): Promise<void> {
  await page.evaluate(() => {
    const state = { dialogAnswered: 0, shown: 0, bodies: [] as string[], saveSent: 0 };
    (globalThis as unknown as { benchState: typeof state }).benchState = state;
    const send = window.fetch.bind(window);
    window.fetch = async (input, init) => {
      const body = typeof init?.body === "string" ? init.body : "";
      state.bodies.push(body);
      if (body.includes('"save_document"')) {
        state.saveSent = performance.now();
      }
      const response = await send(input, init);
      if (body.includes('"plugin:dialog|open"')) {
        state.dialogAnswered = performance.now();
      }
      return response;
    };
    new MutationObserver(() => {
      if (/^vault: \d+ files$/.test(document.getElementById("status")?.textContent ?? "")) {
        requestAnimationFrame(() => (state.shown = performance.now()));
      }
    }).observe(document.getElementById("status")!, { childList: true, characterData: true, subtree: true });
  });
}

/** One folder opening through the dialog, from its answer to the list shown, in milliseconds. */
async function timeFolderOpening(page: Page, hook: (name: "dialog", body: unknown) => Promise<void>, root: string): Promise<number> {
  await page.evaluate(() => {
    const state = (globalThis as unknown as { benchState: { dialogAnswered: number; shown: number } }).benchState;
    state.dialogAnswered = 0;
    state.shown = 0;
    document.getElementById("status")!.textContent = "";
  });
  await hook("dialog", { kind: "open", answer: root });
  await page.click("#openFolderBtn");
  await page.waitForFunction(() => (globalThis as unknown as { benchState: { shown: number } }).benchState.shown > 0, undefined, {
    timeout: 120_000,
  });
  const cards = await page.locator("#nlList .ncard").count();
  if (cards === 0 || cards > 100) {
    throw new Error(`the note list drew ${cards} cards`);
  }
  return page.evaluate(() => {
    const state = (globalThis as unknown as { benchState: { dialogAnswered: number; shown: number } }).benchState;
    return state.shown - state.dialogAnswered;
  });
}

/** One `list_vault` call made in the page, answer parsed, in milliseconds. */
function timeListVault(page: Page, root: string): Promise<number> {
  return page.evaluate(async (folder) => {
    const started = performance.now();
    const response = await fetch("/invoke", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ cmd: "list_vault", args: { root: folder } }),
    });
    const envelope = (await response.json()) as { ok: boolean; value: unknown[] };
    if (!envelope.ok || envelope.value.length === 0) {
      throw new Error("list_vault failed");
    }
    return performance.now() - started;
  }, root);
}

async function benchFolder(page: Page, hook: (name: "dialog", body: unknown) => Promise<void>, root: string): Promise<void> {
  // Once each to warm the file cache and the page.
  await timeListVault(page, root);
  await timeFolderOpening(page, hook, root);
  const listing: number[] = [];
  const opening: number[] = [];
  for (let run = 0; run < RUNS; run += 1) {
    listing.push(await timeListVault(page, root));
    opening.push(await timeFolderOpening(page, hook, root));
  }
  const ratio = median(opening) / median(listing);
  console.log(`folder of ${NOTES} notes, medians of ${RUNS} runs:`);
  console.log(`  list_vault alone                      ${ms(median(listing))}`);
  console.log(`  dialog answer to note list shown      ${ms(median(opening))}`);
  console.log(`  ratio ${ratio.toFixed(2)} (goal within ${GOAL_RATIO}): ${ratio <= GOAL_RATIO ? "met" : "NOT met"}`);
}

/** A note of about 1 MB: lines of mixed scripts, emoji included. */
function bigNote(): string {
  const line = "A line of the big note, with Ünïcödé, 中文 and 😀 in it, long enough to be a paragraph.\n";
  return `# Big note\n\n${line.repeat(Math.ceil(BIG_NOTE_BYTES / Buffer.byteLength(line)))}`;
}

async function benchSave(page: Page, hook: (name: "dialog", body: unknown) => Promise<void>, root: string): Promise<void> {
  await hook("dialog", { kind: "open", answer: root });
  await page.click("#openFolderBtn");
  await page.waitForFunction(() => document.getElementById("status")?.textContent === "vault: 1 files");
  await page.locator(".ncard").first().click();
  await page.waitForFunction(() => document.getElementById("status")?.textContent === "opened big.md");
  await page.click("#editor .cm-content");

  const edited: number[] = [];
  const inPage: number[] = [];
  let editBytes = 0;
  for (let run = 0; run < RUNS; run += 1) {
    await page.keyboard.type("x");
    const result = await page.evaluate(async () => {
      const state = (globalThis as unknown as { benchState: { bodies: string[]; saveSent: number } }).benchState;
      state.bodies = [];
      const status = document.getElementById("status")!;
      status.textContent = "";
      const saved = new Promise<void>((resolve) => {
        const watch = new MutationObserver(() => {
          if (status.textContent === "saved") {
            watch.disconnect();
            resolve();
          }
        });
        watch.observe(status, { childList: true, characterData: true, subtree: true });
      });
      const started = performance.now();
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "s", ctrlKey: true, cancelable: true, bubbles: true }));
      await saved;
      const body = state.bodies.find((sent) => sent.includes('"save_document"')) ?? "";
      return { time: performance.now() - started, inPage: state.saveSent - started, bytes: new TextEncoder().encode(body).length };
    });
    edited.push(result.time);
    inPage.push(result.inPage);
    editBytes = result.bytes;
  }

  // The whole text saved by the same command: one replacement of everything.
  const whole: number[] = [];
  let wholeBytes = 0;
  for (let run = 0; run < RUNS; run += 1) {
    const result = await page.evaluate(async (path) => {
      const loaded = await (await fetch("/invoke", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ cmd: "load_document", args: { path } }),
      })).json() as { value: string };
      const text = loaded.value;
      const started = performance.now();
      const body = JSON.stringify({
        cmd: "save_document",
        args: { path, original: text, edits: [{ start: 0, end: new TextEncoder().encode(text).length, replacement: `${text}x` }] },
      });
      const envelope = (await (await fetch("/invoke", { method: "POST", headers: { "Content-Type": "application/json" }, body })).json()) as {
        ok: boolean;
        error?: string;
      };
      if (!envelope.ok) {
        throw new Error(envelope.error);
      }
      return { time: performance.now() - started, bytes: new TextEncoder().encode(body).length };
    }, join(root, "big.md"));
    whole.push(result.time);
    wholeBytes = result.bytes;
  }
  console.log(`saving a ${(BIG_NOTE_BYTES / (1 << 20)).toFixed(0)} MB note after a one-character edit, medians of ${RUNS} runs:`);
  console.log(`  the page's save (loaded text + one replacement)  ${editBytes} bytes sent, ${ms(median(edited))} from the key to "saved"`);
  console.log(`    of which in the page before the request leaves (text, edit, JSON)  ${ms(median(inPage))}`);
  console.log(`  the whole text as the replacement                ${wholeBytes} bytes sent, ${ms(median(whole))}`);
  console.log(`  bytes ratio ${(editBytes / wholeBytes).toFixed(2)}; the replacement itself is 1 character`);
}

async function main(): Promise<void> {
  const bridgeExecutable = process.argv[2];
  if (!bridgeExecutable) {
    throw new Error("usage: notes_bench <orlumi-bridge>");
  }
  const work = mkdtempSync(join(tmpdir(), "orlumi-bench-"));
  const folder = join(work, "notes");
  const bigFolder = join(work, "big");
  mkdirSync(bigFolder, { recursive: true });
  generateFolder(folder);
  writeFileSync(join(bigFolder, "big.md"), bigNote());
  const { bridge, child } = await startBridge(work, [], bridgeExecutable);
  const context = await launchChromium(join(work, "profile"));
  try {
    const page = await context.newPage();
    await page.goto(bridge.url);
    await page.locator("html[data-started]").waitFor();
    await instrument(page);
    const hook = (name: "dialog", body: unknown) => bridge.hook(name, body);
    await benchFolder(page, hook, folder);
    await benchSave(page, hook, bigFolder);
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
