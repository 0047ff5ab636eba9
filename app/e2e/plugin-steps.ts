// Steps of the plugins' end-to-end tests: running palette commands, the side
// tabs, the commands the page sends, and the knowledge graph's dots.

import type { Page } from "playwright-core";
import { expect } from "./fixtures";

/** Runs a palette command by its title. */
export async function runCommand(page: Page, title: string): Promise<void> {
  await page.keyboard.press("Control+Shift+P");
  await page.keyboard.type(title);
  await page.keyboard.press("Enter");
}

/** The side tabs' ids, in rail order. */
export const sideTabs = (page: Page) =>
  page.locator(".side-tabs .side-tab").evaluateAll((tabs) => tabs.map((tab) => (tab as HTMLElement).dataset.tab));

/** Records the names of the commands the page sends from now on; the function answers them in order. */
export async function watchCommands(page: Page): Promise<() => Promise<string[]>> {
  await page.evaluate(() => {
    const seen: string[] = [];
    (globalThis as unknown as { sentCommands: string[] }).sentCommands = seen;
    const send = window.fetch.bind(window);
    window.fetch = (input, init) => {
      if (typeof init?.body === "string") {
        try {
          const { cmd } = JSON.parse(init.body) as { cmd?: unknown };
          if (typeof cmd === "string") {
            seen.push(cmd);
          }
        } catch {
          // Not a command.
        }
      }
      return send(input, init);
    };
  });
  return () => page.evaluate(() => [...(globalThis as unknown as { sentCommands: string[] }).sentCommands]);
}

/**
 * Where the graph's canvas shows a dot in the colour of a theme variable, in
 * page coordinates: a pixel of that colour whose neighbours 2 pixels away
 * have it too, so it lies inside a dot. Also the centre of all such pixels,
 * which stays put once the layout has come to rest. Null when there is none.
 */
export function dotOf(page: Page, variable: string): Promise<{ x: number; y: number; cx: number; cy: number } | null> {
  return page.evaluate((name) => {
    const canvas = document.querySelector<HTMLCanvasElement>(".gv-canvas");
    const context = canvas?.getContext("2d");
    const probe = document.createElement("canvas").getContext("2d");
    if (!canvas || !context || !probe) {
      return null;
    }
    probe.fillStyle = getComputedStyle(document.documentElement).getPropertyValue(name).trim();
    probe.fillRect(0, 0, 1, 1);
    const [r, g, b] = probe.getImageData(0, 0, 1, 1).data;
    const { data, width, height } = context.getImageData(0, 0, canvas.width, canvas.height);
    const matches = (px: number, py: number) => {
      const at = (py * width + px) * 4;
      return data[at] === r && data[at + 1] === g && data[at + 2] === b && data[at + 3] === 255;
    };
    let found: [number, number] | null = null;
    let sumX = 0;
    let sumY = 0;
    let count = 0;
    for (let py = 2; py < height - 2; py += 1) {
      for (let px = 2; px < width - 2; px += 1) {
        if (matches(px, py) && matches(px - 2, py) && matches(px + 2, py) && matches(px, py - 2) && matches(px, py + 2)) {
          found ??= [px, py];
          sumX += px;
          sumY += py;
          count += 1;
        }
      }
    }
    if (!found) {
      return null;
    }
    const box = canvas.getBoundingClientRect();
    const scale = canvas.width / box.width;
    return { x: box.left + found[0] / scale, y: box.top + found[1] / scale, cx: sumX / count / scale, cy: sumY / count / scale };
  }, variable);
}

/** Waits until the graph's note dots stand still. */
export async function graphSettled(page: Page): Promise<void> {
  await expect
    .poll(
      async () => {
        const before = await dotOf(page, "--accent");
        await page.waitForTimeout(150);
        const after = await dotOf(page, "--accent");
        return before !== null && after !== null && Math.hypot(before.cx - after.cx, before.cy - after.cy) < 0.3;
      },
      { timeout: 20_000 },
    )
    .toBe(true);
}
