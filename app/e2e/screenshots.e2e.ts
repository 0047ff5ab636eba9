// Screenshots of the workspace browser, the metadata popover, the cards'
// context menu, the password prompt and the split pane in both themes, for a
// person to look at: ORLUMI_SCREENSHOTS=<folder> npx vitest run --config vitest.e2e.config.ts e2e/screenshots.e2e.ts

import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "./fixtures";
import { card, openCard, openFolder, runCommand } from "./notes";

const shots = process.env.ORLUMI_SCREENSHOTS;

test.scoped({
  notes: {
    "Welcome.md": "---\ntags: [start, music]\npinned: true\n---\n# Welcome\n\nThis folder holds the notes of a whole year of practice.\n",
    "ragas/Kalyani.md": "---\ntags: [raga, melakarta]\nstatus: active\n---\n# Kalyani\n\nThe sixty-fifth melakarta, with the prati madhyama.\n",
    "ragas/Mohanam.md": "---\ntags: [raga, audava]\nstatus: completed\n---\n# Mohanam\n\nA pentatonic raga: S R2 G3 P D2 S.\n",
    "ragas/janya/Hamsadhwani.md": "---\ntags: [raga, janya]\nstatus: on-hold\n---\n# Hamsadhwani\n\nJanya of Dheerasankarabharanam.\n",
    "talas/Adi.md": "---\ntags: [tala]\n---\n# Adi tala\n\nEight beats: a laghu of four and two drutams.\n",
    "journal/2024-06-01.md": "---\nstatus: dropped\n---\n# June first\n\nPracticed varisai for an hour; the drone helped.\n",
    "Loose idea.md": "An idea without a heading, about the practice of slow speed.\n",
  },
});

test.skipIf(!shots)("the tree, the list, the tags and the search in both themes", async ({ page, bridge, workspace }) => {
  mkdirSync(shots!, { recursive: true });
  await page.setViewportSize({ width: 1280, height: 760 });
  await openFolder(page, bridge, workspace);
  await page.locator(".trow.tdir", { hasText: "ragas" }).click();
  await openCard(page, "Kalyani", "Kalyani.md");
  for (const theme of ["light", "dark"]) {
    if (theme === "dark") {
      await page.click("#theme");
    }
    await page.locator(".trow.tall").click();
    await page.screenshot({ path: join(shots!, `list-${theme}.png`) });
    await page.locator(".fchip", { hasText: "Active" }).click();
    await page.screenshot({ path: join(shots!, `filtered-${theme}.png`) });
    await page.locator(".fchip", { hasText: "Active" }).click();
    await page.click(".side-tab[data-tab=tags]");
    await page.locator(".tag-row", { hasText: "raga" }).click();
    await page.screenshot({ path: join(shots!, `tags-${theme}.png`) });
    await page.locator(".tag-row", { hasText: "raga" }).click();
    await page.click(".side-tab[data-tab=files]");
    await page.fill("#noteSearch", "practice");
    await expect.poll(() => page.locator("#nlScope").textContent()).toMatch(/^Search — /);
    await page.screenshot({ path: join(shots!, `search-${theme}.png`) });
    await page.fill("#noteSearch", "");
  }
});

test.skipIf(!shots)("the metadata popover, the context menu, the password prompt and the split pane in both themes", async ({ page, bridge, workspace }) => {
  mkdirSync(shots!, { recursive: true });
  await page.setViewportSize({ width: 1280, height: 760 });
  await openFolder(page, bridge, workspace);
  await openCard(page, "Kalyani", "Kalyani.md");
  for (const theme of ["light", "dark"]) {
    if (theme === "dark") {
      await page.click("#theme");
    }
    await page.click("#metaBtn");
    await page.fill("#metaTagInput", "prati");
    await page.screenshot({ path: join(shots!, `popover-${theme}.png`) });
    await page.keyboard.press("Escape");

    await card(page, "Kalyani").click({ modifiers: ["Control"] });
    await card(page, "Mohanam").click({ modifiers: ["Control"] });
    await card(page, "Mohanam").click({ button: "right" });
    await page.screenshot({ path: join(shots!, `menu-${theme}.png`) });
    await page.keyboard.press("Escape");
    await card(page, "Kalyani").click();

    await runCommand(page, "Protect note with password");
    await page.locator(".pass-in").waitFor();
    await page.keyboard.type("short");
    await page.fill(".pass-in2", "short");
    await page.keyboard.press("Enter");
    await page.screenshot({ path: join(shots!, `password-${theme}.png`) });
    await page.keyboard.press("Escape");

    await runCommand(page, "Split editor: open note on the right");
    await page.locator(".sp-row", { hasText: "Mohanam" }).click();
    await page.click("#editor2 .cm-content");
    await page.keyboard.press("Control+End");
    await page.keyboard.type("Unsaved line in the split.");
    await page.screenshot({ path: join(shots!, `split-${theme}.png`) });
    await page.click("#splitClose");
    await page.click("[data-choice=discard]");
    await expect.poll(() => page.locator("#splitCol.hidden").count()).toBe(1);
  }
});

test.skipIf(!shots)("the editor with no note open and the question about a change on disk in both themes", async ({ page, bridge, workspace }) => {
  mkdirSync(shots!, { recursive: true });
  await page.setViewportSize({ width: 1280, height: 760 });
  await openFolder(page, bridge, workspace);
  for (const theme of ["light", "dark"]) {
    if (theme === "dark") {
      await page.click("#theme");
    }
    await page.screenshot({ path: join(shots!, `no-note-${theme}.png`) });
    await openCard(page, "Kalyani", "Kalyani.md");
    await page.click("#editor .cm-content");
    await page.keyboard.press("Control+End");
    await page.keyboard.type("A line typed here.");
    writeFileSync(join(workspace, "ragas/Kalyani.md"), `# Kalyani\n\nChanged by another program (${theme}).\n`);
    await page.keyboard.press("Control+S");
    await page.locator("#modalBody .choice-btn").first().waitFor();
    await page.screenshot({ path: join(shots!, `changed-on-disk-${theme}.png`) });
    await page.click("[data-choice=reload]");
    await page.click("#tabbar .tab-x");
  }
});
