// The raga identification tool in the page: a recording picked through the
// audio file picker is analysed in the worker and its raga named.

import { join } from "node:path";
import type { Page } from "playwright-core";
import { expect, test } from "./fixtures";
import { runCommand, text } from "./notes";
import { shoot, writeSungTones } from "./studio-notes";



async function pick(page: Page, path: string, shot?: string): Promise<void> {
  await runCommand(page, "Carnatic: identify raga of a recording");
  await page.locator("#pk-go").waitFor();
  if (shot) await shoot(page, shot);
  expect(await text(page, "#pk-go")).toBe("Choose file…");
  const chooser = page.waitForEvent("filechooser");
  await page.click("#pk-go");
  await (await chooser).setFiles(path);
}

test("the identify tool names the raga of a sung scale, and says when there is too little pitch", async ({ page, workspace }) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  // Hamsadhwani up and down from Sa = C4: S R2 G3 P N3 S+ N3 P G3 R2 S.
  const sa = 261.63;
  const steps = [0, 2, 4, 7, 11, 12, 11, 7, 4, 2, 0].map((semitones) => sa * 2 ** (semitones / 12));
  const scale = join(workspace, "scale.wav");
  writeSungTones(scale, [...steps, ...steps], 0.4);
  await pick(page, scale, "audio-picker");
  await expect.poll(() => text(page, ".ir-name"), { timeout: 30_000 }).toBe("Hamsadhwani");
  expect(await text(page, ".ir-line")).toMatch(/^(confident|best guess)( · could also be .+ \(same swaras\))? · Sa ≈ 26\d Hz$/);
  await shoot(page, "identify-raga");
  await page.click("#ir-close");
  expect(await page.locator(".ir-name").count()).toBe(0);

  // A quarter of a second of one note is too little to go on.
  const short = join(workspace, "short.wav");
  writeSungTones(short, [sa], 0.25);
  await pick(page, short);
  await expect.poll(() => text(page, ".ir-line"), { timeout: 30_000 }).toBe("Not enough clear pitch to identify.");
  await page.click("#ir-close");

  // Cancel settles with nothing: no analysis, no dialog.
  await runCommand(page, "Carnatic: identify raga of a recording");
  await page.click("#pk-cancel");
  expect(await page.locator("#pk-go").count()).toBe(0);
});
