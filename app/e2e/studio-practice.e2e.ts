// The practice tools in the page, with Chromium's fake microphone playing a
// WAV made by sox (the file is fixed when the browser starts, so each take
// gets a browser of its own): a practice take sung in tune scores high and
// one a semitone flat scores low; the voice tuner reads a steady tone; the
// sadhakam ear-trainer plays its question and scores a right and a wrong
// answer. Closing a dialog ends its microphone stream.

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { BrowserContext, Page, Request } from "playwright-core";
import { afterAll, describe } from "vitest";
import { launchChromium, type Bridge } from "./bridge";
import { expect, test } from "./fixtures";
import { openCard, openFolder, runCommand, text } from "./notes";
import { liveGrids, shoot, writeSungTones } from "./studio-notes";

const scratch = mkdtempSync(join(tmpdir(), "orlumi-practice-"));
afterAll(() => rmSync(scratch, { recursive: true, force: true }));
const status = (page: Page) => text(page, "#status");

const SA = 261.63;
const hzOf = (semitone: number) => SA * 2 ** (semitone / 12);

/** A 44.1 kHz WAV of voice-like tones (three harmonics), `seconds` each, after and before a little silence. */
function sing(name: string, tones: readonly number[], seconds: number): string {
  const path = join(scratch, name);
  writeSungTones(path, tones, seconds, ["pad", "0.3", "1.2"], ["-b", "16"]);
  return path;
}

/** Keeps every stream the page opens as `globalThis.micStreams`. */
function keepStreams(): void {
  const streams: MediaStream[] = [];
  Object.assign(globalThis, { micStreams: streams });
  const media = navigator.mediaDevices;
  const open = media.getUserMedia.bind(media);
  media.getUserMedia = async (constraints) => {
    const stream = await open(constraints);
    streams.push(stream);
    return stream;
  };
}

/** A page of a browser whose microphone plays `wav`, with every stream the page opens kept as `globalThis.micStreams`. */
async function pageHearing(wav: string, url: string): Promise<{ page: Page; close: () => Promise<void> }> {
  const profile = mkdtempSync(join(scratch, "profile-"));
  const context: BrowserContext = await launchChromium(profile, [`--use-file-for-fake-audio-capture=${wav}`]);
  await context.addInitScript(keepStreams);
  const page = await context.newPage();
  await page.goto(url);
  await page.locator("html[data-started]").waitFor();
  return { page, close: () => context.close() };
}

/** How many of the page's microphone streams still have a live track. */
const liveStreams = (page: Page) =>
  page.evaluate(() =>
    (globalThis as unknown as { micStreams: MediaStream[] }).micStreams.filter((stream) => stream.getTracks().some((track) => track.readyState === "live")).length,
  );
const streamsOpened = (page: Page) => page.evaluate(() => (globalThis as unknown as { micStreams: MediaStream[] }).micStreams.length);

const BLOCK = ["```carnatic", "raga: Mayamalavagowla", "tala: Adi", "tempo: 90", "", "section: Pallavi", "Sw: S R1 G3 M1 | P D1 | N3 S+ ||", "section: Charanam", "Sw: S+ N3 D1 P | M1 G3 | R1 S ||", "```"];
// The Pallavi's and the Charanam's semitones, sung through once.
const SUNG = [0, 1, 4, 5, 7, 8, 11, 12, 11, 8, 7, 5, 4, 1, 0];
const NOTE = ["# Drill", "", ...BLOCK, ""].join("\n");

describe("practice room", () => {
  test.scoped({ notes: { "Drill.md": NOTE, "Short.md": "# Short\n\n```carnatic\nSw: S R ||\n```\n" } });

  async function takeScore(bridge: Bridge, workspace: string, wav: string, seconds: number, shot?: string) {
    const { page, close } = await pageHearing(wav, bridge.url);
    try {
      await page.setViewportSize({ width: 1280, height: 900 });
      await openFolder(page, bridge, workspace);
      await openCard(page, "Drill", "Drill.md");
      await expect.poll(() => liveGrids(page).count()).toBe(1);
      await liveGrids(page).locator(".cn-btn", { hasText: "🎯 Practice" }).click();
      await page.selectOption("#pr-sa", "261.63");
      await page.click("#pr-rec");
      await expect.poll(() => text(page, "#pr-rec")).toBe("■ Stop & score");
      await page.waitForTimeout(seconds * 1000);
      await page.click("#pr-rec");
      expect(await text(page, "#pr-rec")).toBe("● Record & score");
      await expect.poll(() => page.locator("#pr-result .pr-percent").count(), { timeout: 40_000 }).toBe(1);
      expect(await liveStreams(page)).toBe(0);
      if (shot !== undefined) await shoot(page, shot);
      const percent = Number.parseInt((await text(page, "#pr-result .pr-percent")) ?? "", 10);
      const chips = await page.locator("#pr-result .pr-chip").evaluateAll((all) => all.map((chip) => `${chip.textContent}:${chip.getAttribute("title")}`));
      return { percent, chips, counts: await text(page, "#pr-result .pr-counts") };
    } finally {
      await close();
    }
  }

  test("a take sung in tune scores high, note by note; one a semitone flat scores low", async ({ bridge, workspace }) => {
    const seconds = 0.3 + 0.4 * SUNG.length + 1.2;
    const inTune = await takeScore(bridge, workspace, sing("in-tune.wav", SUNG.map(hzOf), 0.4), seconds, "practice-room-score");
    expect(inTune.percent).toBeGreaterThanOrEqual(85);
    // The block's 16 notes (the two upper Sas merged into one), each its own chip.
    expect(inTune.chips).toHaveLength(15);
    expect(inTune.chips.slice(0, 3)).toEqual(["S:ok", "R1:ok", "G3:ok"]);
    expect(inTune.chips[7]).toBe("S\u0307:ok");

    const flat = await takeScore(bridge, workspace, sing("flat.wav", SUNG.map((semitone) => hzOf(semitone - 1)), 0.4), seconds);
    expect(flat.percent).toBeLessThanOrEqual(55);
    // A semitone off is "near" and counts half.
    expect(flat.chips.filter((chip) => chip.endsWith(":ok")).length).toBeLessThanOrEqual(2);
    expect(flat.chips.filter((chip) => chip.endsWith(":near")).length).toBeGreaterThanOrEqual(12);
    expect(flat.counts).toMatch(/^swara accuracy · ✓\d+ ~\d+ ✗\d+ ·missed \d+/);
  }, 150_000);

  test("the room's choices, clicks and reference; closing it ends the recording and everything it started", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Drill", "Drill.md");
    await expect.poll(() => liveGrids(page).count()).toBe(1);
    const sent: string[] = [];
    page.on("request", (request: Request) => {
      const cmd = (JSON.parse(request.postData() ?? "{}") as { cmd?: string }).cmd;
      if (cmd !== undefined && /audio/.test(cmd)) sent.push(cmd);
    });
    await page.evaluate(keepStreams);
    await liveGrids(page).locator(".cn-btn", { hasText: "🎯 Practice" }).click();
    expect(await text(page, ".practice-room > div:nth-child(2)")).toBe(
      "16 swaras · Mayamalavagowla · Adi. Set your Sa, turn on the drone/tala, then sing and score yourself.",
    );
    expect(await page.locator("#pr-sa option").first().textContent()).toBe("Auto-detect from my singing");
    expect(await page.locator("#pr-section option").allTextContents()).toEqual(["Pallavi", "Charanam", "Whole notation"]);
    expect(await page.locator("#pr-section").inputValue()).toBe("-1");

    // The clicks label the tala button with Adi's gestures and the beat.
    await page.click("#pr-tala");
    await expect.poll(() => text(page, "#pr-tala")).toMatch(/^🥁 (👏|[234]|✋) [1-8]$/);
    await page.click("#pr-drone");
    await page.click("#pr-2x");
    expect(await page.locator("#pr-2x").evaluate((el) => (el as HTMLElement).style.borderColor)).toBe("var(--accent)");
    expect(await page.locator("#pr-1x").evaluate((el) => (el as HTMLElement).style.borderColor)).toBe("var(--border)");

    // The reference plays the chosen section through the native player.
    await page.selectOption("#pr-section", "0");
    await page.click("#pr-play");
    expect(await text(page, "#pr-play")).toBe("■ Stop");
    await expect.poll(() => sent.filter((cmd) => cmd === "play_audio").length).toBe(1);
    await page.click("#pr-play");
    expect(await text(page, "#pr-play")).toBe("▶ Play reference");

    await page.click("#pr-rec");
    await expect.poll(() => text(page, "#pr-rec")).toBe("■ Stop & score");
    expect(await streamsOpened(page)).toBeGreaterThan(0);
    await shoot(page, "practice-room");
    // A press on the backdrop closes the room: the microphone's stream ends with it.
    await page.mouse.click(5, 5);
    expect(await page.locator("#pr-rec").count()).toBe(0);
    await expect.poll(() => liveStreams(page)).toBe(0);
    // The clicks stopped: the next room starts idle, and a new recording may start at once.
    await liveGrids(page).locator(".cn-btn", { hasText: "🎯 Practice" }).click();
    expect(await text(page, "#pr-tala")).toBe("🥁 Tala");
    await page.click("#pr-rec");
    await expect.poll(() => text(page, "#pr-rec")).toBe("■ Stop & score");
    await page.click("#pr-close");
    await expect.poll(() => liveStreams(page)).toBe(0);
  });

  test("a block of two swaras does not open the room", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await openCard(page, "Short", "Short.md");
    await expect.poll(() => liveGrids(page).count()).toBe(1);
    await liveGrids(page).locator(".cn-btn", { hasText: "🎯 Practice" }).click();
    await expect.poll(() => status(page)).toBe("add some swaras first, then practice");
    expect(await page.locator("#pr-rec").count()).toBe(0);
  });
});

describe("voice tuner", () => {
  test.scoped({ notes: { ".orlumi/carnatic/settings.json": '{"defaultSa": 300}', "a.md": "# A\n" } });

  test("reads a steady P within 5 cents of Sa C4; the starting Sa of the settings shows as a custom choice; closing stops the microphone", async ({ bridge, workspace }) => {
    const { page, close } = await pageHearing(sing("steady-p.wav", [392.0], 6), bridge.url);
    try {
      await page.setViewportSize({ width: 1280, height: 900 });
      await openFolder(page, bridge, workspace);
      await runCommand(page, "Carnatic: voice tuner");
      await page.locator("#tu-mic").waitFor();
      const options = await page.locator("#tu-sa option").allTextContents();
      expect(options.slice(0, 2)).toEqual(["Custom · 300 Hz", "G3 (low) · 196.00 Hz"]);
      expect(await page.locator("#tu-sa").inputValue()).toBe("300");
      expect([await text(page, "#tu-swara"), await text(page, "#tu-hz")]).toEqual(["—", "listening…"]);

      await page.selectOption("#tu-sa", "261.63");
      await page.click("#tu-mic");
      await expect.poll(() => text(page, "#tu-swara"), { timeout: 20_000 }).toBe("P");
      expect(await text(page, "#tu-mic")).toBe("■ Stop mic");
      const hz = Number.parseFloat((await text(page, "#tu-hz")) ?? "");
      expect(Math.abs(1200 * Math.log2(hz / 392))).toBeLessThan(5);
      const cents = Number.parseInt(((await text(page, "#tu-cents")) ?? "").replace("+", ""), 10);
      expect(Math.abs(cents)).toBeLessThanOrEqual(5);
      expect(await page.locator("#tu-swara").evaluate((el) => getComputedStyle(el).color)).toBe("rgb(34, 197, 94)");
      await shoot(page, "voice-tuner");

      await page.click("#tu-mic");
      expect([await text(page, "#tu-mic"), await text(page, "#tu-swara"), await text(page, "#tu-hz")]).toEqual(["● Start mic", "—", "stopped"]);
      await expect.poll(() => liveStreams(page)).toBe(0);
      // Started again, the Sa chosen is kept; a press on the backdrop closes the tuner and its microphone.
      await page.click("#tu-mic");
      await expect.poll(() => text(page, "#tu-swara"), { timeout: 20_000 }).toBe("P");
      await page.mouse.click(5, 5);
      expect(await page.locator("#tu-mic").count()).toBe(0);
      await expect.poll(() => liveStreams(page)).toBe(0);
      expect(await streamsOpened(page)).toBe(2);
    } finally {
      await close();
    }
  }, 90_000);
});

describe("sadhakam ear-trainer", () => {
  test.scoped({ notes: { "a.md": "# A\n" } });

  /** The play_audio clips the page sends, as bytes. */
  function watchClips(page: Page): Buffer[] {
    const clips: Buffer[] = [];
    page.on("request", (request: Request) => {
      const message = JSON.parse(request.postData() ?? "{}") as { cmd?: string; args?: { bytes?: number[] } };
      if (message.cmd === "play_audio" && message.args?.bytes !== undefined) clips.push(Buffer.from(message.args.bytes));
    });
    return clips;
  }

  /** The semitone above Sa, among `choices`, that sounds loudest in the clip's last note (the mystery, before the 0.4 s tail). */
  function mysteryOf(wav: Buffer, choices: readonly number[]): number {
    const rate = wav.readUInt32LE(24);
    const samples = new Int16Array(wav.buffer.slice(wav.byteOffset + 44, wav.byteOffset + wav.length - ((wav.length - 44) % 2)));
    const end = samples.length - Math.round(0.4 * rate);
    const window = samples.subarray(end - Math.round(1.2 * rate), end - Math.round(0.2 * rate));
    const power = (hz: number) => {
      let re = 0;
      let im = 0;
      window.forEach((x, i) => {
        re += x * Math.cos((2 * Math.PI * hz * i) / rate);
        im += x * Math.sin((2 * Math.PI * hz * i) / rate);
      });
      return re * re + im * im;
    };
    return choices.reduce((best, semitone) => (power(hzOf(semitone)) > power(hzOf(best)) ? semitone : best));
  }

  test("plays Sa and a mystery swara, and scores a right and then a wrong answer", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const clips = watchClips(page);
    await openFolder(page, bridge, workspace);
    await page.click(".side-tab[data-tab=carnatic]");
    await page.locator("#pane-carnatic .cn-panel-group", { hasText: "Practice" }).click();
    await page.locator("#pane-carnatic .cn-panel-btn", { hasText: "Sadhakam ear-trainer" }).click();
    await page.locator("#sd-choices .sd-c").first().waitFor();
    expect(await page.locator("#sd-choices .sd-c").allTextContents()).toEqual(["S", "M1", "P"]);
    // The first question plays as the trainer opens; the drone is off for the ones that follow.
    await expect.poll(() => clips.length).toBe(1);
    await page.uncheck("#sd-drone");
    await page.click("#sd-play");
    await expect.poll(() => clips.length).toBe(2);
    const first = mysteryOf(clips[1]!, [0, 5, 7]);
    expect(first).not.toBe(0);
    await page.click(`#sd-choices .sd-c[data-s="${first}"]`);
    expect(await text(page, "#sd-feedback")).toBe(`✓ Correct — ${first === 5 ? "M1" : "P"}`);
    expect(await text(page, "#sd-score")).toBe("1 / 1");
    // A second press after the answer changes nothing.
    await page.click(`#sd-choices .sd-c[data-s="0"]`);
    expect(await text(page, "#sd-score")).toBe("1 / 1");

    await page.click("#sd-next");
    await expect.poll(() => clips.length).toBe(3);
    const second = mysteryOf(clips[2]!, [0, 5, 7]);
    expect(second).not.toBe(first);
    const wrong = [0, 5, 7].find((semitone) => semitone !== second)!;
    const names: Record<number, string> = { 0: "S", 5: "M1", 7: "P" };
    await page.click(`#sd-choices .sd-c[data-s="${wrong}"]`);
    expect(await text(page, "#sd-feedback")).toBe(`✗ It was ${names[second]} (you picked ${names[wrong]}) — try 🪜 Walk to Sa`);
    expect(await text(page, "#sd-score")).toBe("1 / 2");
    const border = (semitone: number) => page.locator(`#sd-choices .sd-c[data-s="${semitone}"]`).evaluate((el) => getComputedStyle(el).borderColor);
    expect([await border(wrong), await border(second)]).toEqual(["rgb(239, 68, 68)", "rgb(34, 197, 94)"]);
    await shoot(page, "sadhakam");

    // The walk to Sa sends its own clip; a raga scale from the picker replaces the level's choices.
    await page.click("#sd-walk");
    await expect.poll(() => clips.length).toBe(4);
    await page.fill("#sd-raga-slot input", "mohan");
    await page.locator("#sd-raga-slot button", { hasText: /^Mohanam$/ }).dispatchEvent("mousedown");
    expect(await page.locator("#sd-choices .sd-c").allTextContents()).toEqual(["S", "R2", "G3", "P", "D2"]);
    await page.fill("#sd-raga-slot input", "zzzz");
    expect(await page.locator("#sd-raga-slot .scale-picker-list").isHidden()).toBe(true);
    await page.fill("#sd-raga-slot input", "");
    expect(await page.locator("#sd-choices .sd-c").allTextContents()).toEqual(["S", "M1", "P"]);
    await page.locator("#sd-raga-slot input").blur();
    await expect.poll(() => page.locator("#sd-raga-slot .scale-picker-list").isHidden()).toBe(true);
    const before = clips.length;
    await page.click("#sd-close");
    expect(await page.locator("#sd-play").count()).toBe(0);
    await expect.poll(() => clips.length).toBe(before);
  });

  test("a drill whose sound cannot be rendered says so", async ({ page, bridge, workspace }) => {
    const clips = watchClips(page);
    await openFolder(page, bridge, workspace);
    await page.evaluate(() => void delete (globalThis as { OfflineAudioContext?: unknown }).OfflineAudioContext);
    await runCommand(page, "Carnatic: Sadhakam ear-trainer");
    await expect.poll(() => status(page)).toBe("audio not supported");
    expect(clips).toHaveLength(0);
  });
});

describe("transcribe dialog", () => {
  test.scoped({ notes: { "a.md": "# A\n" } });

  test("a recording ends when its dialog is replaced by a new one", async ({ page, bridge, workspace }) => {
    await page.evaluate(keepStreams);
    await openFolder(page, bridge, workspace);
    await runCommand(page, "Carnatic: transcribe audio → swaras");
    await page.click("#tr-record");
    await expect.poll(() => text(page, "#tr-record"), { timeout: 5000 }).toMatch(/^■ Stop/);
    await runCommand(page, "Carnatic: transcribe audio → swaras");
    expect(await page.locator("#tr-record").count()).toBe(1);
    await expect.poll(() => liveStreams(page)).toBe(0);
    // The new dialog records at once: nothing of the old recording is left running.
    await page.click("#tr-record");
    await expect.poll(() => text(page, "#tr-record"), { timeout: 5000 }).toMatch(/^■ Stop/);
    await page.click("#tr-cancel");
    await expect.poll(() => liveStreams(page)).toBe(0);
  });
});
