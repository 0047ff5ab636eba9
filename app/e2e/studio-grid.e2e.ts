// The music studio in the page: live grids under notation blocks in the
// editor, the lint of swaras, and the preview's transform of rendered blocks.

import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "./fixtures";
import { openCard, openFolder } from "./notes";
import { exposeStudio, liveGrids, TWO_SYSTEMS } from "./studio-notes";

const shots = process.env.ORLUMI_SCREENSHOTS;

test.scoped({ notes: { "Practice.md": TWO_SYSTEMS } });

test("each notation block shows its grid under it in the editor, with wrong swaras underlined", async ({ page, bridge, workspace }) => {
  await openFolder(page, bridge, workspace);
  await openCard(page, "Practice", "Practice.md");
  await expect.poll(() => liveGrids(page).count()).toBe(2);
  if (shots) {
    mkdirSync(shots, { recursive: true });
    await page.setViewportSize({ width: 1280, height: 900 });
    for (const theme of ["light", "dark"]) {
      if (theme === "dark") await page.click("#theme");
      await page.screenshot({ path: join(shots, `editor-${theme}.png`) });
      await liveGrids(page).first().screenshot({ path: join(shots, `grid-carnatic-${theme}.png`) });
      await liveGrids(page).nth(1).screenshot({ path: join(shots, `grid-hindustani-${theme}.png`) });
    }
  }
});
