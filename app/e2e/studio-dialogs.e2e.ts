// Every studio dialog and panel in the smallest window (640×480): each
// button, input and select of it, once scrolled into view inside the dialog,
// lies wholly inside the window and is what the pointer hits at its centre,
// so that every control can be reached with the pointer, not by Tab alone.

import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { openCard, openFolder, runCommand } from "./notes";
import { liveGrids, shoot, writeSungTones } from "./studio-notes";

const SONG = [
  "# Song", "", "```carnatic", "raga: Mohanam", "tala: Adi", "composer: Tyagaraja", "kriti: Song", "",
  "section: Pallavi",
  "Sw: S R G ( P D ) | P G | R S ||",
  "Sa: nan nu pa li mpa | na da | chi vi ||",
  "```", "",
].join("\n");

/** Marks what the page shows now, so that the frame a step opens can be told from it. */
const markShown = (page: Page) =>
  page.evaluate(() => {
    for (const child of document.body.children) (child as HTMLElement).dataset.sweepSeen = "1";
  });

/**
 * Waits for the dialog or panel opened since `markShown` (a fixed frame of
 * the studio's layers, holding `ready` when given), checks its controls and
 * closes it. Answers the controls that cannot be reached with the pointer.
 */
async function sweepFrame(page: Page, name: string, ready?: string): Promise<string[]> {
  const frame = page.locator("body > :not([data-sweep-seen])").filter({ has: page.locator(ready ?? "button") }).last();
  await frame.waitFor({ timeout: 60_000 });
  expect(await frame.evaluate((element) => Number(getComputedStyle(element).zIndex))).toBeGreaterThanOrEqual(70);
  await shoot(page, `dialog-640-${name}`);
  return frame.evaluate((root) => {
    const described = (control: Element) =>
      `${control.tagName.toLowerCase()}${control.id ? `#${control.id}` : ""} "${(control.textContent ?? "").trim().slice(0, 30)}"`;
    const unreachable = [...root.querySelectorAll("button, input, select, textarea")]
      .filter((control) => control.getClientRects().length > 0 && getComputedStyle(control).visibility !== "hidden")
      .flatMap((control) => {
        control.scrollIntoView({ block: "nearest", inline: "nearest" });
        const rect = control.getBoundingClientRect();
        const inside = rect.left >= 0 && rect.top >= 0 && rect.right <= innerWidth && rect.bottom <= innerHeight;
        const hit = document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
        return inside && hit !== null && control.contains(hit) ? [] : [described(control)];
      });
    const close = [...root.querySelectorAll("button")].find((button) => /^(Close|Cancel|Done|OK)$/.test(button.textContent ?? ""));
    close?.click();
    root.remove();
    return unreachable;
  });
}

/** Opens each dialog in turn and answers the unreachable controls of each, by name. */
async function sweep(page: Page, openers: readonly [string, () => Promise<unknown>, string?][]): Promise<Record<string, string[]>> {
  const found: Record<string, string[]> = {};
  for (const [name, open, ready] of openers) {
    await markShown(page);
    await open();
    found[name] = await sweepFrame(page, name, ready);
  }
  return found;
}

const noneUnreachable = (names: readonly (readonly [string, ...unknown[]])[]) => Object.fromEntries(names.map(([name]) => [name, []]));

describe("studio dialogs at 640×480", () => {
  test.scoped({ notes: { "Song.md": SONG } });

  test("every tool's dialog or panel, and every dialog of a block's buttons, has each control within the pointer's reach", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Song", "Song.md");
    await liveGrids(page).first().waitFor();
    await page.setViewportSize({ width: 640, height: 480 });

    const palette = (title: string) => () => runCommand(page, title);
    const button = (label: string) => () => liveGrids(page).first().locator(".cn-btn", { hasText: label }).click();
    const openers: [string, () => Promise<unknown>, string?][] = [
      ["transcribe", palette("Carnatic: transcribe audio → swaras"), "#tr-file"],
      ["guide", palette("Carnatic: guide / help")],
      ["composition", palette("Carnatic: new composition (guided grid)")],
      ["batch-picker", palette("Carnatic: batch transcribe (folder/album)"), "#pk-go"],
      ["tuner", palette("Carnatic: voice tuner")],
      ["shruti", palette("Carnatic: shruti box / tambura")],
      ["sadhakam", palette("Carnatic: Sadhakam ear-trainer")],
      ["varisai", palette("Carnatic: varisai practice (any scale)")],
      ["kanakku", palette("Carnatic: kanakku workbench (mora/korvai)")],
      ["konnakkol-trainer", palette("Carnatic: konnakkol trainer (call & response)")],
      ["note-palette", palette("Carnatic: note palette")],
      ["cell-entry", palette("Carnatic: cell entry (auto-advance grid)")],
      ["konnakkol", palette("Carnatic: konnakkol / percussion"), ".kk-j"],
      ["identify-picker", palette("Carnatic: identify raga of a recording"), "#pk-go"],
      ["compare-picker", palette("Carnatic: compare renditions"), "#pk-go"],
      ["learn-picker", palette("Carnatic: learn-along A–B player"), "#pk-go"],
      ["raga-reference", palette("Carnatic: raga reference")],
      ["gamaka-guide", palette("Carnatic: gamaka guide")],
      ["repertoire", palette("Carnatic: repertoire & set-lists")],
      ["settings", palette("Carnatic: settings"), "#s-close"],
      ["typeset", button("▦ Typeset")],
      ["transform", button("⇄ Transform"), "#tf-go"],
      ["sahitya", button("✎ Sahitya")],
      ["practice", button("🎯 Practice"), "#pr-close"],
    ];
    expect(await sweep(page, openers)).toEqual(noneUnreachable(openers));
  });

  test("the dialogs and panels shown once recordings are picked have each control within the pointer's reach", async ({ page, bridge, workspace }) => {
    const low = join(workspace, "low.wav");
    const high = join(workspace, "high.wav");
    writeSungTones(low, [261.63, 293.66, 329.63, 392, 440], 0.3);
    writeSungTones(high, [293.66, 329.63, 369.99, 440, 493.88], 0.3);
    await openFolder(page, bridge, workspace);
    await openCard(page, "Song", "Song.md");
    await page.setViewportSize({ width: 640, height: 480 });

    const pickThrough = (title: string, files: string[]) => async () => {
      await runCommand(page, title);
      const chooser = page.waitForEvent("filechooser");
      await page.click("#pk-go");
      await (await chooser).setFiles(files);
    };
    const openers: [string, () => Promise<unknown>, string?][] = [
      ["learn-along", pickThrough("Carnatic: learn-along A–B player", [low]), "#la-audio"],
      ["compare-notice", pickThrough("Carnatic: compare renditions", [low]), "#nt-ok"],
      ["compare", pickThrough("Carnatic: compare renditions", [low, high]), ".rn-row"],
      ["identify", pickThrough("Carnatic: identify raga of a recording", [low]), "#ir-close"],
      ["batch", pickThrough("Carnatic: batch transcribe (folder/album)", [low, high]), ".bt-status"],
    ];
    expect(await sweep(page, openers)).toEqual(noneUnreachable(openers));
  });
});
