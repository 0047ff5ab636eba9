// The learn-along player in the page: the picked recording plays from a
// blob: address under the page's policy, loops between A and B at half
// speed with the pitch kept, and its A–B region becomes a draft at the cursor.

import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { editorText, openCard, openFolder, runCommand, text, toEnd } from "./notes";
import { shoot } from "./studio-notes";



/** Sa, Ga and Pa at C4, a second each, as plain sines. */
const writeSaGaPa = (wav: string) =>
  execFileSync("sox", ["-n", "-r", "44100", "-c", "1", wav, "synth", "1", "sine", "261.63", ":", "synth", "1", "sine", "329.63", ":", "synth", "1", "sine", "392", "vol", "0.3"]);

const seek = (page: Page, seconds: number) =>
  page.evaluate((at) => { (document.querySelector("#la-audio") as HTMLAudioElement).currentTime = at; }, seconds);

describe("learn-along player", () => {
  test.scoped({ notes: { "a.md": "# A\n\n" } });

  test("loops A–B at half speed with the pitch kept, and drafts the region at the cursor", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const wav = join(workspace, "class.wav");
    writeSaGaPa(wav);
    await openFolder(page, bridge, workspace);
    await openCard(page, "A", "a.md");
    await toEnd(page);
    await runCommand(page, "Carnatic: learn-along A–B player");
    const chooser = page.waitForEvent("filechooser");
    await page.click("#pk-go");
    await (await chooser).setFiles(wav);
    await expect.poll(() => page.evaluate(() => (document.querySelector("#la-audio") as HTMLAudioElement | null)?.readyState ?? 0)).toBeGreaterThanOrEqual(1);
    expect(await page.evaluate(() => (document.querySelector("#la-audio") as HTMLAudioElement).src)).toMatch(/^blob:/);

    // B before A does nothing.
    await seek(page, 1.5);
    await page.click("#la-setB");
    expect(await text(page, "#la-ab")).toBe("A – · B –");
    await seek(page, 1.05);
    await page.click("#la-setA");
    await seek(page, 1.55);
    await page.click("#la-setB");
    expect(await text(page, "#la-ab")).toBe("A 0:01.0 · B 0:01.5");
    await page.check("#la-loop");
    await page.locator("#la-rate").fill("0.5");
    expect(await text(page, "#la-rate-v")).toBe("0.50×");
    await shoot(page, "learn-along");

    await seek(page, 1.05);
    await page.evaluate(() => (document.querySelector("#la-audio") as HTMLAudioElement).play());
    // 0.5 s of recording takes a second at half speed: after three the player has looped.
    const positions: number[] = [];
    for (let i = 0; i < 12; i += 1) {
      await page.waitForTimeout(250);
      positions.push(await page.evaluate(() => (document.querySelector("#la-audio") as HTMLAudioElement).currentTime));
    }
    const state = await page.evaluate(() => {
      const audio = document.querySelector("#la-audio") as HTMLAudioElement;
      audio.pause();
      return { rate: audio.playbackRate, pitchKept: audio.preservesPitch };
    });
    expect(state).toEqual({ rate: 0.5, pitchKept: true });
    expect(Math.min(...positions)).toBeGreaterThanOrEqual(1.0);
    // Never far past B, and back near A at least once after the start.
    expect(Math.max(...positions)).toBeLessThan(1.85);
    expect(positions.slice(4).some((at) => at < 1.3)).toBe(true);

    await page.click("#la-draft");
    await expect.poll(() => text(page, "#la-status"), { timeout: 30_000 }).toBe("draft inserted (0:01.0 – 0:01.5) — verify & correct");
    expect(await editorText(page)).toMatch(/^# A\n\n\n```carnatic\n/);
    await page.click("#la-close");
    expect(await page.locator("#la-audio").count()).toBe(0);
  });
});

describe("learn-along follow-along", () => {
  test.scoped({ notes: { ".orlumi/carnatic/settings.json": '{"defaultSa": 261.63}', "a.md": "# A\n\n" } });

  const lit = (page: Page) => page.evaluate(() => {
    const accent = getComputedStyle(document.querySelector("#la-draft")!).backgroundColor;
    return [...document.querySelectorAll<HTMLElement>("#la-strip .la-pc")]
      .filter((chip) => getComputedStyle(chip).backgroundColor === accent)
      .map((chip) => `${chip.dataset.pc}:${chip.textContent}`);
  });
  const shown = (page: Page, id: string) => page.evaluate((sel) => getComputedStyle(document.querySelector(sel)!).display, id);

  test("lights the swara sung at the recording's own position at half speed, and an undecodable file says so", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const wav = join(workspace, "class.wav");
    // Sa, G₃ and P for a second each over Sa = 261.63 Hz.
    writeSaGaPa(wav);
    await openFolder(page, bridge, workspace);
    await openCard(page, "A", "a.md");
    await runCommand(page, "Carnatic: learn-along A–B player");
    const chooser = page.waitForEvent("filechooser");
    await page.click("#pk-go");
    await (await chooser).setFiles(wav);
    await expect.poll(() => page.evaluate(() => (document.querySelector("#la-audio") as HTMLAudioElement | null)?.readyState ?? 0)).toBeGreaterThanOrEqual(1);
    expect(await shown(page, "#la-strip")).toBe("none");
    expect(await page.locator("#la-strip .la-pc").allTextContents()).toEqual(["S", "R₁", "R₂", "G₂", "G₃", "M₁", "M₂", "P", "D₁", "D₂", "N₂", "N₃"]);

    await page.check("#la-follow");
    expect(await shown(page, "#la-strip")).toBe("flex");
    expect(await text(page, "#la-cur")).toBe("▶ —");
    await expect.poll(() => text(page, "#la-status"), { timeout: 30_000 }).toBe("pitch analysed — Sa ≈ 262 Hz");

    // At half speed from inside the second tone to the end: sampled on every screen refresh, the line and the lit
    // chip name the tone at the recording's own position (not the clock's), and the end puts the highlight out.
    await page.locator("#la-rate").fill("0.5");
    await seek(page, 1.1);
    const samples = await page.evaluate(() => new Promise<{ at: number; line: string; lit: string[]; rate: number }[]>((resolve) => {
      const audio = document.querySelector("#la-audio") as HTMLAudioElement;
      const accent = getComputedStyle(document.querySelector("#la-draft")!).backgroundColor;
      const seen: { at: number; line: string; lit: string[]; rate: number }[] = [];
      const look = (): void => {
        const lit = [...document.querySelectorAll<HTMLElement>("#la-strip .la-pc")]
          .filter((chip) => getComputedStyle(chip).backgroundColor === accent)
          .map((chip) => `${chip.dataset.pc}:${chip.textContent}`);
        seen.push({ at: audio.currentTime, line: document.querySelector("#la-cur")!.textContent ?? "", lit, rate: audio.playbackRate });
        if (audio.ended) resolve(seen);
        else requestAnimationFrame(look);
      };
      void audio.play().then(() => requestAnimationFrame(look));
    }));
    const expected = (at: number) => (at < 2 ? { line: "▶ G₃", lit: ["4:G₃"] } : { line: "▶ P", lit: ["7:P"] });
    // Away from the change of tone, where a frame's lag could show either.
    const steady = samples.filter(({ at, line }) => line !== "▶ —" && Math.abs(at - 2) > 0.1 && at < 2.9);
    expect(steady.map(({ at, line, lit }) => ({ at, line, lit }))).toEqual(steady.map(({ at }) => ({ at, ...expected(at) })));
    expect(steady.filter(({ line }) => line === "▶ G₃").length).toBeGreaterThan(2);
    expect(steady.filter(({ line }) => line === "▶ P").length).toBeGreaterThan(2);
    expect(samples.every(({ rate }) => rate === 0.5)).toBe(true);
    await expect.poll(() => text(page, "#la-cur")).toBe("▶ —");
    expect(await lit(page)).toEqual([]);
    // A still picture of the highlight for the screenshots.
    await seek(page, 1.5);
    const still = await page.evaluate(() => new Promise<string>((resolve) => {
      const audio = document.querySelector("#la-audio") as HTMLAudioElement;
      const line = document.querySelector("#la-cur")!;
      const look = (): void => {
        if (line.textContent === "▶ —") {
          requestAnimationFrame(look);
          return;
        }
        audio.pause();
        resolve(line.textContent ?? "");
      };
      void audio.play().then(() => requestAnimationFrame(look));
    }));
    expect(still).toBe("▶ G₃");
    await shoot(page, "learn-along-follow");

    await page.uncheck("#la-follow");
    expect(await shown(page, "#la-strip")).toBe("none");
    expect(await shown(page, "#la-cur")).toBe("none");
    await page.click("#la-close");

    const broken = join(workspace, "broken.wav");
    writeFileSync(broken, "RIFF not really audio");
    await runCommand(page, "Carnatic: learn-along A–B player");
    const again = page.waitForEvent("filechooser");
    await page.click("#pk-go");
    await (await again).setFiles(broken);
    await page.check("#la-follow");
    await expect.poll(() => text(page, "#la-status"), { timeout: 30_000 }).toBe("could not analyse audio for follow-along");
    expect(await text(page, "#la-cur")).toBe("▶ —");
  });
});
