// The konnakkol trainer in the page with a fake microphone that plays a
// synthesised WAV: the count-in's clicks as the microphone hears them, then
// a recited syllable on each pulse (or dragging behind them). The count-in
// waits behind the cold output's start-up lead-in, so the recitation comes
// 2.3 s later than the bare count-in would put it. Chromium reads the fake
// microphone's file from its command line, so each recording is a browser
// launch of its own.

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page, Request } from "playwright-core";
import { afterAll } from "vitest";
import { writeWav } from "../tests/studio/sound/measure";
import { launchChromium } from "./bridge";
import { expect, test, type Bridge } from "./fixtures";
import { runCommand, text } from "./notes";
import { shoot } from "./studio-notes";

const scratch = mkdtempSync(join(tmpdir(), "orlumi-trainer-"));
afterAll(() => rmSync(scratch, { recursive: true, force: true }));

const rate = 44_100;
// Eka tala (4 aksharas) in gati 3 at 120 bpm: a pulse every 1/6 s, a 2 s count-in, 12 syllables.
const step = 60 / 120 / 3;
const coldLead = 2.3;
const countIn = 2;
// The student comes in 0.15 s after the count-in's cycle: the score is anchored to the first syllable, and the
// margin keeps that syllable clear of the count-in's filter however late the capture took up the file.
const firstSyllable = coldLead + 0.05 + countIn + 0.15;

/** A 16-bit mono WAV of `seconds` with a click at each of `clicks` and a spoken syllable at each of `syllables`. */
function writeRecitation(name: string, clicks: number[], syllables: number[], seconds = 9): string {
  const samples = new Float32Array(seconds * rate);
  const add = (at: number, length: number, value: (t: number) => number) => {
    const start = Math.round(at * rate);
    for (let j = 0; j < length * rate && start + j < samples.length; j += 1) samples[start + j]! += value(j / rate);
  };
  for (const at of clicks) add(at, 0.03, (t) => 0.4 * Math.sin(2 * Math.PI * 1800 * t) * Math.exp(-t / 0.005));
  for (const at of syllables) {
    add(at, 0.1, (t) => 0.5 * Math.exp(-t / 0.025) * [1, 0.6, 0.4, 0.25].reduce((sum, gain, h) => sum + gain * Math.sin(2 * Math.PI * 220 * (h + 1) * t), 0));
  }
  return writeWav(join(scratch, name), samples, rate);
}

const countInClicks = [0, 1, 2, 3].map((beat) => coldLead + 0.05 + beat * 0.5);
const pulses = Array.from({ length: 12 }, (_, pulse) => firstSyllable + pulse * step);

/** A page of the bridge in a browser whose microphone plays `wav`; the audio commands it sends are collected in `sent`. */
async function trainerPage(bridge: Bridge, wav: string, use: (page: Page, sent: { cmd: string; bytes: number }[]) => Promise<void>): Promise<void> {
  const profile = mkdtempSync(join(scratch, "profile-"));
  const browser = await launchChromium(profile, [`--use-file-for-fake-audio-capture=${wav}`]);
  try {
    const page = await browser.newPage();
    const sent: { cmd: string; bytes: number }[] = [];
    page.on("request", (request: Request) => {
      const body = request.method() === "POST" ? request.postData() : null;
      const message = body === null ? undefined : (JSON.parse(body) as { cmd?: string; args?: { bytes?: number[] } });
      if (message?.cmd !== undefined && /audio/.test(message.cmd)) sent.push({ cmd: message.cmd, bytes: message.args?.bytes?.length ?? 0 });
    });
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.goto(bridge.url);
    await page.locator("html[data-started]").waitFor();
    // Every microphone stream the page is given, to see that each one is ended.
    await page.evaluate(() => {
      const media = navigator.mediaDevices;
      const original = media.getUserMedia.bind(media);
      const streams: MediaStream[] = [];
      (globalThis as unknown as { liveTracks: () => number }).liveTracks = () =>
        streams.flatMap((stream) => stream.getTracks()).filter((track) => track.readyState === "live").length;
      media.getUserMedia = async (constraints) => {
        const stream = await original(constraints);
        streams.push(stream);
        return stream;
      };
    });
    await use(page, sent);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

async function openTrainer(page: Page): Promise<void> {
  await runCommand(page, "Carnatic: konnakkol trainer (call & response)");
  await page.locator("#tr-phrase").waitFor();
  await chooseEka(page);
}

async function chooseEka(page: Page): Promise<void> {
  await page.selectOption("#tr-tala", "eka");
  await page.selectOption("#tr-gati", "3");
  await page.fill("#tr-bpm", "120");
}

const liveTracks = (page: Page) => page.evaluate(() => (globalThis as unknown as { liveTracks: () => number }).liveTracks());
const summary = (page: Page) => text(page, "#tr-result .tr-summary");

test("a recitation on time after a cold count-in scores every pulse; closing mid-recitation stops the microphone", async ({ bridge }) => {
  const wav = writeRecitation("on-time.wav", countInClicks, pulses);
  await trainerPage(bridge, wav, async (page, sent) => {
    await runCommand(page, "Carnatic: konnakkol trainer (call & response)");
    await page.locator("#tr-phrase").waitFor();
    expect(await text(page, "#tr-phrase")).toBe(Array(8).fill("Tha ka dhi mi").join(" "));
    await shoot(page, "konnakkol-trainer");
    await chooseEka(page);
    expect(await text(page, "#tr-phrase")).toBe(Array(4).fill("Tha ki ta").join(" "));

    await page.click("#tr-recite");
    await expect.poll(() => text(page, "#tr-result"), { timeout: 10_000 }).toBe("count-in… then recite");
    await expect.poll(() => summary(page), { timeout: 30_000 }).toMatch(
      /^12\/12 on the grid · 0 extra · mean off \d+ ms — timing only \(anchored to your first syllable\); keep tala with your hand\.$/,
    );
    expect(await page.locator("#tr-result .tr-ok").count()).toBe(12);
    await shoot(page, "konnakkol-trainer-scored");
    // The count-in clip: the cold output's lead-in, one cycle of clicks and 0.2 s.
    expect(sent.filter((command) => command.cmd === "play_audio").map((command) => command.bytes)).toEqual([
      44 + 2 * Math.ceil((coldLead + countIn + 0.2) * rate),
    ]);
    expect(await liveTracks(page)).toBe(0);

    // Closed during a recitation: the microphone stops at once, and the next recitation may start.
    await page.click("#tr-recite");
    await expect.poll(() => text(page, "#tr-result"), { timeout: 10_000 }).toBe("count-in… then recite");
    expect(await liveTracks(page)).toBe(1);
    await page.click("#tr-close");
    await expect.poll(() => liveTracks(page)).toBe(0);
    await openTrainer(page);
    await page.click("#tr-recite");
    await expect.poll(() => text(page, "#tr-result"), { timeout: 10_000 }).toBe("count-in… then recite");
    expect(await text(page, "#status")).not.toBe("a recording is already running — stop it first");
    // A press on the dimmed page closes it the same way.
    await page.mouse.click(5, 5);
    expect(await page.locator("#tr-result").count()).toBe(0);
    await expect.poll(() => liveTracks(page)).toBe(0);

    // Call and response, two rounds: rendered whole, behind the lead-in of the moment; ■ Stop silences.
    await openTrainer(page);
    await page.selectOption("#tr-rounds", "2");
    const before = sent.length;
    await page.click("#tr-play");
    await expect.poll(() => sent.length).toBeGreaterThan(before);
    const clip = sent.slice(before).find((command) => command.cmd === "play_audio")!.bytes;
    const rounds = 2 * 12 * step * (1 + 1 / 2);
    expect([0.35, coldLead].map((lead) => 44 + 2 * Math.ceil((lead + 0.4 + rounds + 1) * rate))).toContain(clip);
    await page.click("#tr-stop");
    await expect.poll(() => sent.slice(before).some((command) => command.cmd === "stop_audio")).toBe(true);
  });
});

test("a recitation on time while the page is kept busy scores every pulse and no extra syllable", async ({ bridge }) => {
  // A loaded machine starves the page's thread: here it is held for 250 ms of every 300 while the student recites,
  // longer than a block of the capture lasts. No sound may be lost or heard twice. A capture that loses or repeats
  // blocks when the page is held does so on every recitation; the browser's own audio device, starved for a moment
  // on a crowded machine, may once in many runs fill a gap with silence and split a syllable in two. So a second
  // recitation in a fresh browser is allowed, and it must be exact too.
  const wav = writeRecitation("busy.wav", countInClicks, pulses);
  const busyRecitation = async (): Promise<string> => {
    let scored = "";
    await trainerPage(bridge, wav, async (page) => {
      await openTrainer(page);
      await page.click("#tr-recite");
      await expect.poll(() => text(page, "#tr-result"), { timeout: 10_000 }).toBe("count-in… then recite");
      await page.evaluate(() => {
        (globalThis as unknown as { busy: ReturnType<typeof setInterval> }).busy = setInterval(() => {
          const until = performance.now() + 250;
          while (performance.now() < until) {
            // Held, as by other work.
          }
        }, 300);
      });
      await expect.poll(() => summary(page), { timeout: 30_000 }).toMatch(/on the grid/);
      await page.evaluate(() => clearInterval((globalThis as unknown as { busy: ReturnType<typeof setInterval> }).busy));
      scored = (await summary(page)) ?? "";
      expect(await liveTracks(page)).toBe(0);
    });
    return scored;
  };
  const exact = /^12\/12 on the grid · 0 extra · /;
  const first = await busyRecitation();
  if (!exact.test(first)) {
    console.warn(`the first recitation on a busy page scored "${first}"; recited again`);
    expect(await busyRecitation()).toMatch(exact);
  }
}, 120_000);

test("a recitation that drags behind the pulses scores its late syllables off or missed", async ({ bridge }) => {
  const wav = writeRecitation("late.wav", countInClicks, pulses.map((time, pulse) => time + pulse * 0.03));
  await trainerPage(bridge, wav, async (page) => {
    await openTrainer(page);
    await page.click("#tr-recite");
    await expect.poll(() => summary(page), { timeout: 30_000 }).toMatch(/^\d+\/12 on the grid/);
    const matched = Number((await summary(page))!.split("/")[0]);
    expect(matched).toBeLessThan(12);
    expect(await page.locator("#tr-result .tr-missed").count()).toBeGreaterThan(0);
    await shoot(page, "konnakkol-trainer-late");
  });
});
