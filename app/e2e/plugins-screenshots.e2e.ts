// Screenshots of the plugins' panels, the Core Plugins dialog and the
// knowledge graph in both themes, for a person to look at:
// ORLUMI_SCREENSHOTS=<folder> npx vitest run --config vitest.e2e.config.ts e2e/plugins-screenshots.e2e.ts

import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "./fixtures";
import { openCard, openFolder, text } from "./notes";
import { dotOf, graphSettled, runCommand } from "./plugin-steps";

const shots = process.env.ORLUMI_SCREENSHOTS;

const ragas = ["Kalyani", "Mohanam", "Hamsadhwani", "Todi", "Bhairavi", "Kambhoji", "Shankarabharanam", "Kharaharapriya"];

function notes(): Record<string, string> {
  const files: Record<string, string> = {
    "Practice plan.md":
      "---\ntags: [practice]\nstatus: active\n---\n# Practice plan\n\n- [x] Varisai in three speeds\n- [ ] Kalyani alapana\n- [ ] Mohanam varnam\n- [ ] Adi tala with the metronome\n\n#practice\n",
    "Concert <list> & notes.md":
      "---\ntags: [concert]\n---\n# Concert <list> & notes\n\n- [x] Book the hall\n- [x] Print the programme\n- [ ] Tune the tanpura\n\nOpening with [[Kalyani]], then [[Todi]].\n",
    "Teaching.md": "# Teaching\n\n- [ ] Prepare Mohanam notes for the class\n- [ ] Record the Kalyani phrases\n- [ ] Lesson plan\n- [ ] Buy strings\n- [ ] Call the mridangist\n",
  };
  ragas.forEach((raga, i) => {
    const next = ragas[(i + 1) % ragas.length]!;
    const other = ragas[(i + 3) % ragas.length]!;
    files[`ragas/${raga}.md`] = `---\ntags: [raga${i % 2 === 0 ? ", melakarta" : ""}]\n---\n# ${raga}\n\nCompare with [[${next}]] and [[${other}]]; see the practice of kalyani. #raga${i % 3 === 0 ? " #melakarta" : ""}\n`;
  });
  return files;
}

test.scoped({ notes: notes() });

test.skipIf(!shots)("the Tasks and Backlinks panels, Core Plugins and the graph in both themes", async ({ page, bridge, workspace }) => {
  mkdirSync(shots!, { recursive: true });
  await page.setViewportSize({ width: 1280, height: 760 });
  await openFolder(page, bridge, workspace);
  await openCard(page, "Kalyani", "Kalyani.md");
  for (const theme of ["light", "dark"]) {
    if (theme === "dark") {
      await page.click("#theme");
    }
    await page.click(".side-tab[data-tab=tasks]");
    await expect.poll(() => text(page, "#pane-tasks .tk-summary")).toMatch(/done/);
    await page.screenshot({ path: join(shots!, `tasks-${theme}.png`) });
    await page.click(".side-tab[data-tab=backlinks]");
    await expect.poll(() => text(page, "#pane-backlinks .bl-head")).toMatch(/mentions/);
    await page.screenshot({ path: join(shots!, `backlinks-${theme}.png`) });
    await runCommand(page, "Core Plugins…");
    await page.screenshot({ path: join(shots!, `core-plugins-${theme}.png`) });
    await page.keyboard.press("Escape");
    await page.click("#graphBtn");
    await page.locator(".gv-overlay").waitFor();
    await graphSettled(page);
    // The pointer over a tag's dot: its ring and its name.
    const dot = (await dotOf(page, "--muted"))!;
    await page.mouse.move(dot.x, dot.y);
    await page.screenshot({ path: join(shots!, `graph-${theme}.png`) });
    await page.keyboard.press("Escape");
  }
});
