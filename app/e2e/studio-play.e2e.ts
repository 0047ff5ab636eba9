// Playing notation in the page: a grid's "▶ Play" sends one WAV clip of the
// block (lead-in, notes, tail) that reaches the output device, highlights
// the sounding swara in step and can be stopped; the player loops; a
// konnakkol line and a raga's scale play; "⬇ WAV" saves a file sox reads.
// The bridges of this file write their output device into their workspace
// (SDL's disk driver), so the tests can hear what was played.

import { existsSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page, Request } from "playwright-core";
import { afterAll, describe } from "vitest";
import { parseNotationBlock, ragaByName } from "../src/studio/notation";
import { scratchFolder, soxInfo } from "../tests/studio/sound/measure";
import { expect, test } from "./fixtures";
import { openCard, openFolder, text } from "./notes";
import { exposeStudio, liveGrids } from "./studio-notes";

process.env.SDL_AUDIODRIVER = "disk";
afterAll(() => void delete process.env.SDL_AUDIODRIVER);

const shots = process.env.ORLUMI_SCREENSHOTS;
const scratch = scratchFolder();
afterAll(() => scratch.remove());

const SCALE = ["```carnatic", "tempo: 120", "sruti: D4", "percussion: on", "", "Sw: S R G M | P D N S+ ||", "Ko: Ta Ka Dhi Mi ||", "```"];
const NOTE = ["# Scale", "", ...SCALE, ""].join("\n");

test.scoped({ notes: { "Scale.md": NOTE } });

/** The sound commands the page sends, each with its clip's byte count and when it was sent. */
function watchSound(page: Page) {
  const sent: { cmd: string; bytes?: number[]; at: number }[] = [];
  page.on("request", (request: Request) => {
    const body = request.method() === "POST" ? request.postData() : null;
    const message = body === null ? undefined : (JSON.parse(body) as { cmd?: string; args?: { bytes?: number[] } });
    if (message?.cmd !== undefined && /audio/.test(message.cmd)) {
      sent.push({ cmd: message.cmd, ...(message.args?.bytes === undefined ? {} : { bytes: message.args.bytes }), at: Date.now() });
    }
  });
  return sent;
}

/** Bytes of a 16-bit mono WAV clip of `seconds` at `rate`. */
const wavBytes = (seconds: number, rate: number) => 44 + 2 * Math.ceil(seconds * rate);

/** The output device's samples (32-bit float stereo) from frame `from` on. */
function deviceSamples(workspace: string, from = 0): Float32Array {
  const file = join(workspace, "sdlaudio.raw");
  if (!existsSync(file)) return new Float32Array(0);
  const bytes = readFileSync(file);
  const usable = Math.floor(bytes.byteLength / 8) * 8;
  return new Float32Array(bytes.buffer, bytes.byteOffset + Math.min(usable, from * 8), Math.max(0, usable - from * 8) / 4);
}
const deviceFrames = (workspace: string) => (existsSync(join(workspace, "sdlaudio.raw")) ? Math.floor(statSync(join(workspace, "sdlaudio.raw")).size / 8) : 0);
const loudest = (samples: Float32Array) => samples.reduce((peak, value) => Math.max(peak, Math.abs(value)), 0);

/** Records, in the page, when each swara cell of the first grid lights up and when the status says it plays. */
async function watchHighlight(page: Page): Promise<void> {
  await page.evaluate(() => {
    const log: { i: number; t: number }[] = [];
    const marks: { text: string; t: number }[] = [];
    Object.assign(globalThis, { lit: log, statusMarks: marks });
    new MutationObserver((changes) => {
      for (const change of changes) {
        const cell = change.target as HTMLElement;
        if (cell.classList.contains("cn-playing") && change.oldValue?.includes("cn-playing") !== true) {
          const cells = [...document.querySelectorAll("#editor .cn-block.cn-inline .cn-sw")];
          log.push({ i: cells.indexOf(cell), t: performance.now() / 1000 });
        }
      }
    }).observe(document.querySelector("#editor")!, { subtree: true, attributes: true, attributeFilter: ["class"], attributeOldValue: true });
    const status = document.querySelector("#status")!;
    new MutationObserver(() => marks.push({ text: status.textContent ?? "", t: performance.now() / 1000 })).observe(status, {
      childList: true, characterData: true, subtree: true,
    });
  });
}

const litLog = (page: Page) => page.evaluate(() => (globalThis as unknown as { lit: { i: number; t: number }[] }).lit);
const statusTime = (page: Page, prefix: string) =>
  page.evaluate((wanted) => (globalThis as unknown as { statusMarks: { text: string; t: number }[] }).statusMarks.find((mark) => mark.text.startsWith(wanted))?.t, prefix);

async function openScale(page: Page, bridge: Parameters<typeof openFolder>[1], workspace: string) {
  await page.setViewportSize({ width: 1280, height: 900 });
  await openFolder(page, bridge, workspace);
  await openCard(page, "Scale", "Scale.md");
  await expect.poll(() => liveGrids(page).count()).toBe(1);
}

test("▶ Play sends the block's clip, which sounds on the device, lights each swara in step and ends by itself; at 2× it runs twice as fast, and Stop silences", async ({ page, bridge, workspace }) => {
  const sent = watchSound(page);
  await openScale(page, bridge, workspace);
  await watchHighlight(page);
  const grid = liveGrids(page).first();
  const play = grid.locator(".cn-btn", { hasText: /^(▶ Play|■ Stop)$/ });

  await play.click();
  expect(await play.textContent()).toBe("■ Stop");
  await expect.poll(() => sent.filter((command) => command.cmd === "play_audio").length).toBe(1);
  // An idle output: 2.3 s of lead-in, eight notes of half a second, 0.4 s of tail, at 44,100 Hz.
  const first = sent.find((command) => command.cmd === "play_audio")!.bytes!;
  expect(Math.abs(first.length - wavBytes(2.3 + 4 + 0.4, 44_100))).toBeLessThanOrEqual(2);
  writeFileSync(scratch.path("block.wav"), Uint8Array.from(first));
  expect(soxInfo(scratch.path("block.wav"))).toEqual({ rate: 44_100, channels: 1, seconds: expect.closeTo(6.7, 3) });
  expect(await text(page, "#status")).toBe("▶ playing 8 notes · veena");

  await expect.poll(() => litLog(page).then((log) => log.length), { timeout: 30_000 }).toBe(8);
  if (shots) {
    for (const theme of ["light", "dark"]) {
      await page.evaluate((dark) => document.documentElement.setAttribute("data-theme", dark ? "dark" : ""), theme === "dark");
      await grid.screenshot({ path: join(shots, `grid-playing-${theme}.png`) });
    }
    await page.evaluate(() => document.documentElement.setAttribute("data-theme", ""));
  }
  // The clip ends by itself: the highlight goes, the button comes back and the status line clears.
  await expect.poll(() => play.textContent(), { timeout: 30_000 }).toBe("▶ Play");
  expect(await text(page, "#status")).toBe("");
  await expect.poll(() => grid.locator(".cn-playing").count()).toBe(0);
  const lit = await litLog(page);
  expect(lit.map((entry) => entry.i)).toEqual([0, 1, 2, 3, 4, 5, 6, 7]);
  // The first swara lights once the lead-in has passed after the clip was sent, the others half a second apart.
  const sentAt = (await statusTime(page, "▶ playing"))!;
  expect(lit[0]!.t - sentAt).toBeGreaterThan(2.25);
  const gaps = lit.slice(1).map((entry, k) => entry.t - lit[k]!.t);
  expect(gaps.reduce((sum, gap) => sum + gap, 0) / gaps.length).toBeCloseTo(0.5, 1);
  // The device played it: the notes (and drums) well above silence.
  await expect.poll(() => loudest(deviceSamples(workspace)), { timeout: 20_000 }).toBeGreaterThan(0.05);

  // At 2×: four seconds of notes in two, after the lead-in (0.35 s while the output is still warm, 2.3 s once idle).
  await grid.locator(".cn-speed input").evaluate((input: HTMLInputElement) => {
    input.value = "2";
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
  expect(await grid.locator(".cn-speed-v").textContent()).toBe("2×");
  await page.evaluate(() => ((globalThis as unknown as { lit: unknown[] }).lit.length = 0));
  await play.click();
  await expect.poll(() => sent.filter((command) => command.cmd === "play_audio").length).toBe(2);
  const second = sent.filter((command) => command.cmd === "play_audio")[1]!.bytes!.length;
  expect(Math.min(...[0.35, 2.3].map((lead) => Math.abs(second - wavBytes(lead + 2 + 0.4, 44_100))))).toBeLessThanOrEqual(2);
  await expect.poll(() => litLog(page).then((log) => log.length)).toBeGreaterThanOrEqual(3);
  const fast = await litLog(page);
  expect((fast[2]!.t - fast[0]!.t) / 2).toBeCloseTo(0.25, 1);

  // Stop: stop_audio goes out, the highlight and the sound end.
  await play.click();
  expect(await play.textContent()).toBe("▶ Play");
  await expect.poll(() => sent.at(-1)?.cmd).toBe("stop_audio");
  expect(await grid.locator(".cn-playing").count()).toBe(0);
  await page.waitForTimeout(400);
  const stoppedAt = deviceFrames(workspace);
  await page.waitForTimeout(800);
  expect(deviceFrames(workspace)).toBeGreaterThan(stoppedAt);
  expect(loudest(deviceSamples(workspace, stoppedAt))).toBeLessThan(1e-6);
});

test("the konnakkol line's ▶ plays its sollus, and ⬇ WAV saves the block through the save dialog as a file sox reads", async ({ page, bridge, workspace }) => {
  const sent = watchSound(page);
  await openScale(page, bridge, workspace);
  const grid = liveGrids(page).first();

  // Four sollus at 120 bpm in chatusra gati: an eighth of a second each, after the lead-in, and 0.6 s of tail.
  await grid.locator(".cn-kb").click();
  await expect.poll(() => sent.length).toBe(1);
  expect(sent[0]!.cmd).toBe("play_audio");
  expect(Math.abs(sent[0]!.bytes!.length - wavBytes(2.3 + 4 * 0.125 + 0.6, 44_100))).toBeLessThanOrEqual(2);

  const file = join(workspace, "scale.wav");
  await bridge.hook("dialog", { kind: "save", answer: file });
  await grid.locator(".cn-btn", { hasText: "⬇ WAV" }).click();
  await expect.poll(() => text(page, "#status")).toBe("exported WAV");
  // 0.05 s of silence, eight notes of half a second, 0.4 s of tail.
  expect(soxInfo(file)).toEqual({ rate: 22_050, channels: 1, seconds: expect.closeTo(4.45, 3) });
  const samples = readFileSync(file).subarray(44);
  const peak = new Int16Array(samples.buffer, samples.byteOffset, samples.byteLength / 2).reduce((top, value) => Math.max(top, Math.abs(value)), 0);
  expect(peak).toBeGreaterThan(3000);

  // A cancelled dialog (an empty queue answers as cancelled) writes nothing and says nothing more.
  await grid.locator(".cn-btn", { hasText: "⬇ WAV" }).click();
  await expect.poll(() => text(page, "#status")).toBe("rendering WAV…");
  await page.waitForTimeout(1500);
  expect(await text(page, "#status")).toBe("rendering WAV…");
});

test("the player loops until stopped, drops a rendering stopped meanwhile, and shows failures in the block's error box", async ({ page, bridge, workspace }) => {
  const sent = watchSound(page);
  await openScale(page, bridge, workspace);
  await exposeStudio(page);
  const short = parseNotationBlock("tempo: 400\n\nSw: S R ||");
  const silent = parseNotationBlock("Sw: X Y ||");
  const plays = () => sent.filter((command) => command.cmd === "play_audio");
  const run = (body: string, blocks: unknown) =>
    page.evaluate(`(async (studio, blocks) => { ${body} })(globalThis.studio, ${JSON.stringify(blocks)})`) as Promise<unknown>;

  // Stopped while rendering: nothing is sent.
  await run("const playing = studio.playBlock(blocks.short); studio.stopPlayback(); await playing;", { short });
  expect(plays()).toHaveLength(0);

  // Looping: the same clip again every clip length (0.35 s lead-in, two notes of 0.15 s, 0.4 s tail), until stopped.
  await run("await studio.playBlock(blocks.short, 1, undefined, undefined, true);", { short });
  await expect.poll(() => plays().length, { timeout: 20_000 }).toBeGreaterThanOrEqual(4);
  expect(await run("return studio.isBlockPlaying();", {})).toBe(true);
  await run("studio.stopPlayback();", {});
  const looped = plays();
  const length = looped[0]!.bytes!.length;
  expect(looped.every((command) => command.bytes!.length === length)).toBe(true);
  const total = (length - 44) / 2 / 44_100;
  expect(total).toBeGreaterThan(0.8);
  const spacing = (looped.at(-1)!.at - looped[1]!.at) / (looped.length - 2) / 1000;
  // The sends are timed where the test sees them: one that arrives late on a
  // busy machine shortens the next gap, so the lower bound allows for it.
  expect(spacing).toBeGreaterThan(total - 0.25);
  expect(spacing).toBeLessThan(total + 0.4);
  await page.waitForTimeout(1500);
  expect(plays()).toHaveLength(looped.length);
  expect(await run("return studio.isBlockPlaying();", {})).toBe(false);

  // Nothing to sound: the status line and the block's error box say so; a good play clears the box.
  const root = "document.querySelector('#editor .cn-block.cn-inline')";
  await run(`await studio.playBlock(blocks.silent, 1, undefined, undefined, false, ${root});`, { silent });
  expect(await text(page, "#status")).toBe("add some swaras first");
  expect(await liveGrids(page).locator(".cn-playerr").textContent()).toBe("⚠ add some swaras first");
  expect(await run("return studio.isBlockPlaying();", {})).toBe(false);
  await run(`await studio.playBlock(blocks.short, 1, undefined, undefined, false, ${root});`, { short });
  expect(await liveGrids(page).locator(".cn-playerr").count()).toBe(0);
  await run("studio.stopPlayback();", {});

  // A raga's scale: one clip at 22,050 Hz, each swara called back as it sounds, then ("", -1).
  const mohanam = ragaByName("Mohanam");
  const cues = (await run(
    `const cues = [];
     const start = performance.now();
     await studio.playScale(blocks.raga, 261.63, (name, index) => cues.push([name, index, (performance.now() - start) / 1000]), 0.2);
     await new Promise((resolve) => setTimeout(resolve, 5500));
     return cues;`,
    { raga: mohanam },
  )) as [string, number, number][];
  expect(cues.map(([name, index]) => [name, index])).toEqual([
    ...["S", "R2", "G3", "P", "D2", "S", "D2", "P", "G3", "R2", "S"].map((name, index) => [name, index]), ["", -1],
  ]);
  const scaleClip = plays().at(-1)!.bytes!.length;
  expect(Math.min(...[0.35, 2.3].map((lead) => Math.abs(scaleClip - wavBytes(lead + 11 * 0.2 + 0.3, 22_050))))).toBeLessThanOrEqual(2);
  // Timed by the page's timers, which a busy machine delays now and then: the mean step over the scale.
  expect((cues[10]![2] - cues[0]![2]) / 10).toBeCloseTo(0.2, 1);
});

describe("a block wider than its pane", () => {
  // A kriti row of seven Adi avartanams with its syllables: 56 swaras that
  // keep their columns, so the block scrolls sideways inside its own box.
  const avartanam = "S R G P | D S+ | D P ||";
  const syllables = "ta ka di mi | ta ka | jo nu ||";
  const WIDE = [
    "# Wide", "", "Some words before the block.", "",
    "```carnatic", "raga: Mohanam", "tala: Adi", "tempo: 400", "",
    `Sw: ${Array(7).fill(avartanam).join(" ")}`,
    `Sa: ${Array(7).fill(syllables).join(" ")}`,
    "```", "",
  ].join("\n");
  test.scoped({ notes: { "Wide.md": WIDE } });

  test("keeps the lit swara inside the block's box as it plays, scrolling only that box", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Wide", "Wide.md");
    const grid = liveGrids(page).first();
    await grid.waitFor();
    expect(await grid.evaluate((box) => box.scrollWidth > 2 * box.clientWidth)).toBe(true);

    // Every time a swara lights, where it stands against the visible part of its box, and where the editor and the page are.
    await page.evaluate(() => {
      const box = document.querySelector<HTMLElement>("#editor .cn-block.cn-inline")!;
      const scroller = document.querySelector<HTMLElement>("#editor .cm-scroller")!;
      const samples: { i: number; inside: boolean; boxLeft: number; editorTop: number; editorLeft: number; pageTop: number }[] = [];
      Object.assign(globalThis, { wideSamples: samples });
      new MutationObserver((changes) => {
        for (const change of changes) {
          const cell = change.target as HTMLElement;
          if (!cell.classList.contains("cn-playing")) continue;
          const seen = box.getBoundingClientRect();
          const left = seen.left + box.clientLeft;
          const rect = cell.getBoundingClientRect();
          samples.push({
            i: [...box.querySelectorAll(".cn-sw")].indexOf(cell),
            inside: rect.left >= left - 0.5 && rect.right <= left + box.clientWidth + 0.5,
            boxLeft: box.scrollLeft,
            editorTop: scroller.scrollTop,
            editorLeft: scroller.scrollLeft,
            pageTop: document.scrollingElement?.scrollTop ?? 0,
          });
        }
      }).observe(box, { subtree: true, attributes: true, attributeFilter: ["class"] });
    });
    const samples = () =>
      page.evaluate(() => (globalThis as unknown as { wideSamples: { i: number; inside: boolean; boxLeft: number; editorTop: number; editorLeft: number; pageTop: number }[] }).wideSamples);
    const editorAt = await page.locator("#editor .cm-scroller").evaluate((scroller) => [scroller.scrollTop, scroller.scrollLeft]);

    const play = grid.locator(".cn-btn", { hasText: /^(▶ Play|■ Stop)$/ });
    await play.click();
    await expect.poll(() => samples().then((taken) => taken.at(-1)?.i ?? -1), { timeout: 30_000 }).toBeGreaterThanOrEqual(30);
    if (shots) {
      await grid.screenshot({ path: join(shots, "grid-wide-playing.png") });
    }
    // The box has scrolled past its start, and Stop is still in sight, where the pointer reaches it.
    expect(await grid.evaluate((box) => box.scrollLeft)).toBeGreaterThan(0);
    expect(await play.evaluate((button) => {
      const rect = button.getBoundingClientRect();
      const box = button.closest(".cn-block")!.getBoundingClientRect();
      const hit = document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
      return [button.textContent, rect.left >= box.left && rect.right <= box.right, hit === button];
    })).toEqual(["■ Stop", true, true]);
    await expect.poll(() => play.textContent(), { timeout: 30_000 }).toBe("▶ Play");

    const taken = await samples();
    // A loaded machine may skip a frame or two of the highlight, never most of them.
    expect(taken.length).toBeGreaterThan(40);
    expect(taken.at(-1)!.i).toBe(55);
    expect(taken.filter((sample) => !sample.inside).map((sample) => sample.i)).toEqual([]);
    expect(Math.max(...taken.map((sample) => sample.boxLeft))).toBeGreaterThan(0);
    expect(new Set(taken.map((sample) => `${sample.editorTop},${sample.editorLeft},${sample.pageTop}`))).toEqual(new Set([`${editorAt[0]},${editorAt[1]},0`]));
  });
});
