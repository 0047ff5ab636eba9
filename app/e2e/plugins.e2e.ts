// The core plugins against the real back end: their switches per workspace,
// the Tasks and Backlinks panels, daily notes and the knowledge graph.

import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { card, editorText, openCard, openFolder, text } from "./notes";
import { dotOf, graphSettled, runCommand, sideTabs, watchCommands } from "./plugin-steps";

const status = (page: Page) => text(page, "#status");

describe("the core plugins' switches", () => {
  test.scoped({ notes: { "a.md": "# A\n", ".orlumi/core-plugins.json": '{"graph-view": false}' } });

  test("are stored per workspace and honoured at every opening of its folder", async ({ page, bridge, workspace }) => {
    const settings = join(workspace, ".orlumi", "core-plugins.json");
    const other = mkdtempSync(join(tmpdir(), "orlumi-e2e-other-"));
    try {
      writeFileSync(join(other, "b.md"), "# B\n");
      // The other folder binds a key to the graph, which it switches on again;
      // its switches cannot be written (a folder stands at the file's place).
      mkdirSync(join(other, ".orlumi", "core-plugins.json"), { recursive: true });
      writeFileSync(join(other, ".orlumi", "keymap.json"), '{"graph.open": "Mod-Alt-g"}');
      // Before any folder: every core plugin loads, and switching writes nothing.
      expect(await sideTabs(page)).toEqual(["files", "tags", "tasks", "backlinks", "carnatic", "ai"]);
      await runCommand(page, "Core Plugins…");
      expect(await text(page, "#modalTitle")).toBe("Core Plugins");
      expect(await page.locator(".pref-row .pref-name").allTextContents()).toEqual(["Tasks", "Backlinks", "Daily Notes", "Graph View"]);
      expect(await text(page, "#modalBody .modal-note")).toBe(
        "Toggling takes effect immediately and is saved to .orlumi/core-plugins.json in this vault. Open a vault to persist your choice. Heavy verticals (Carnatic, AI) always load.",
      );
      await page.keyboard.press("Escape");

      await openFolder(page, bridge, workspace);
      await page.click(".side-tab[data-tab=tasks]");
      await runCommand(page, "Core Plugins…");
      const checked = () => page.locator("input[data-cp]").evaluateAll((boxes) => boxes.map((box) => [box.getAttribute("data-cp"), (box as HTMLInputElement).checked]));
      expect(await checked()).toEqual([["tasks", true], ["backlinks", true], ["daily-notes", true], ["graph-view", false]]);
      expect(await page.locator("#modalBody b").count()).toBe(0);
      await page.click("input[data-cp=tasks]");
      await expect.poll(() => sideTabs(page)).toEqual(["files", "tags", "backlinks", "carnatic", "ai"]);
      // Its tab was the active one: the first tab takes over.
      expect(await page.locator(".side-tab.active").getAttribute("data-tab")).toBe("files");
      expect(await page.locator("#pane-files").getAttribute("class")).toBe("side-pane active");
      expect(await page.locator("#pane-tasks").count()).toBe(0);
      await expect.poll(() => readFileSync(settings, "utf8")).toBe('{\n  "graph-view": false,\n  "tasks": false\n}');
      await page.keyboard.press("Escape");

      // Switched off, the graph has no command and its button does nothing.
      await page.click("#graphBtn");
      expect(await page.locator(".gv-overlay").count()).toBe(0);
      await page.keyboard.press("Control+Shift+P");
      await page.keyboard.type("knowledge graph");
      expect(await text(page, "#palList")).toBe("No matches");
      await page.keyboard.press("Escape");

      // A folder without the file: everything on again; this folder's own switches come back with it.
      await openFolder(page, bridge, other);
      await expect.poll(() => sideTabs(page)).toEqual(["files", "tags", "backlinks", "carnatic", "ai", "tasks"]);
      await page.keyboard.press("Control+Alt+G");
      await page.locator(".gv-overlay").waitFor();
      await page.keyboard.press("Escape");
      // A switch whose file cannot be written says so, and still applies.
      await runCommand(page, "Core Plugins…");
      await page.click("input[data-cp=backlinks]");
      await expect.poll(() => status(page)).toMatch(/^core plugins error: /);
      await expect.poll(() => sideTabs(page)).toEqual(["files", "tags", "carnatic", "ai", "tasks"]);
      await page.keyboard.press("Escape");
      await openFolder(page, bridge, workspace);
      await expect.poll(() => sideTabs(page)).toEqual(["files", "tags", "carnatic", "ai", "backlinks"]);
      await page.keyboard.press("Control+Alt+G");
      await page.click("#graphBtn");
      expect(await page.locator(".gv-overlay").count()).toBe(0);
    } finally {
      rmSync(other, { recursive: true, force: true });
    }
  });
});

describe("the Tasks panel", () => {
  test.scoped({
    notes: {
      "Plan.md": "---\nstatus: active\n---\n# Plan\n\n- [ ] one\n- [ ] two\n- [x] three\n",
      "Other.md": "# <b>Other</b>\n\n- [ ] w\n- [ ] x\n- [ ] y\n- [ ] z\n",
      "Done.md": "# Done\n\n* [X] all of it\n",
    },
  });

  test("counts the workspace's tasks, and a box ticked and saved counts at once without listing the folder", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await page.click(".side-tab[data-tab=tasks]");
    const rows = () => page.locator("#pane-tasks .tk-item").evaluateAll((items) => items.map((item) => item.textContent));
    expect(await text(page, "#pane-tasks .tk-summary")).toBe("2 / 8 done25%");
    // A title with markup is shown as its text.
    expect(await rows()).toEqual(["ActivePlan2 of 3 remaining", "<b>Other</b>4 of 4 remaining"]);
    expect(await page.locator("#pane-tasks b").count()).toBe(0);

    await openCard(page, "Plan", "Plan.md");
    const commands = await watchCommands(page);
    await page.locator("#editor .cm-line", { hasText: "- [ ] one" }).click();
    await page.keyboard.press("Home");
    for (let i = 0; i < 3; i += 1) {
      await page.keyboard.press("ArrowRight");
    }
    await page.keyboard.press("Delete");
    await page.keyboard.type("x");
    await page.keyboard.press("Control+s");
    await expect.poll(() => status(page)).toBe("saved");
    expect(readFileSync(join(workspace, "Plan.md"), "utf8")).toContain("- [x] one\n");
    await expect.poll(() => text(page, "#pane-tasks .tk-summary")).toBe("3 / 8 done38%");
    expect(await rows()).toEqual(["ActivePlan1 of 3 remaining", "<b>Other</b>4 of 4 remaining"]);
    expect(await commands()).toContain("save_document");
    expect(await commands()).not.toContain("list_vault");

    // A row opens its note.
    await page.locator("#pane-tasks .tk-item", { hasText: "Other" }).click();
    await expect.poll(() => status(page)).toBe("opened Other.md");
  });
});

describe("the Backlinks panel", () => {
  test.scoped({
    notes: {
      "Projects/Alpha.md": "# Alpha\n\nThe first project.\n",
      "b.md": "# Bee\n\nsecond line\nWe talk about ALPHA here.\nalpha again\n",
      "c.md": "# Sea\n\nSee [[alpha]].\n",
      "d.md": "# Dee\n\nNothing to see.\n",
    },
  });

  test("lists the notes that mention the open note, in any case, and opens one at its line", async ({ page, bridge, workspace }) => {
    const activeTab = () => page.locator(".side-tab.active").getAttribute("data-tab");
    await runCommand(page, "Show Backlinks");
    await expect.poll(activeTab).toBe("backlinks");
    expect(await text(page, "#pane-backlinks")).toBe("Open a note to see what links to it.");
    await openFolder(page, bridge, workspace);
    // This folder has no task lists.
    await runCommand(page, "Show Tasks");
    await expect.poll(activeTab).toBe("tasks");
    expect(await text(page, "#pane-tasks")).toBe("No tasks in this vault yet.Add - [ ] checkboxes to any note.");
    await page.click(".side-tab[data-tab=backlinks]");
    await openCard(page, "Alpha", "Alpha.md");
    await expect.poll(() => text(page, "#pane-backlinks .bl-head")).toBe("2 mentions of “Alpha”");
    const rows = await page.locator("#pane-backlinks .bl-item").evaluateAll((items) =>
      items.map((item) => [item.querySelector(".bl-title")?.textContent, item.querySelector(".bl-prev")?.textContent, (item as HTMLElement).dataset.line]),
    );
    expect(rows.sort()).toEqual([
      ["Bee", "We talk about ALPHA here.", "4"],
      ["Sea", "See [[alpha]].", "3"],
    ]);

    await page.locator("#pane-backlinks .bl-item", { hasText: "Bee" }).click();
    await expect.poll(() => status(page)).toBe("opened b.md");
    const cursorLine = () => page.evaluate(() => window.getSelection()?.anchorNode?.parentElement?.closest(".cm-line")?.textContent);
    await expect.poll(cursorLine).toBe("We talk about ALPHA here.");
    // A one-letter stem is too short to search for.
    await expect.poll(() => text(page, "#pane-backlinks")).toBe("No notes mention b yet.");
    expect(await text(page, "#pane-backlinks b")).toBe("b");

    // A search that ends after the user moved to another note draws nothing.
    await page.evaluate(() => {
      const held: (() => void)[] = [];
      (globalThis as unknown as { releaseSearches: () => void }).releaseSearches = () => held.splice(0).forEach((go) => go());
      const send = window.fetch.bind(window);
      window.fetch = async (input, init) => {
        const response = await send(input, init);
        if (typeof init?.body === "string" && init.body.includes('"query":"Alpha"')) {
          await new Promise<void>((go) => held.push(go));
        }
        return response;
      };
    });
    await openCard(page, "Alpha", "Alpha.md");
    await expect.poll(() => text(page, "#pane-backlinks")).toBe("Searching…");
    await openCard(page, "Sea", "c.md");
    await expect.poll(() => text(page, "#pane-backlinks")).toBe("No notes mention c yet.");
    await page.evaluate(() => (globalThis as unknown as { releaseSearches: () => void }).releaseSearches());
    await page.waitForTimeout(300);
    expect(await text(page, "#pane-backlinks")).toBe("No notes mention c yet.");

    // Behind another tab the panel searches nothing until it is shown.
    await page.click(".side-tab[data-tab=files]");
    const commands = await watchCommands(page);
    await openCard(page, "Sea", "c.md");
    expect(await commands()).not.toContain("search_vault");
    await page.click(".side-tab[data-tab=backlinks]");
    await expect.poll(() => text(page, "#pane-backlinks")).toBe("No notes mention c yet.");
    expect(await commands()).toContain("search_vault");
  });
});

describe("daily notes", () => {
  test.scoped({ notes: { "a.md": "# A\n" } });

  test("today's note is created once and opened again as it stands", async ({ page, bridge, workspace }) => {
    await runCommand(page, "Open today's daily note");
    expect(await status(page)).toBe("Open a vault first to use Daily Notes");
    await openFolder(page, bridge, workspace);

    const now = new Date();
    const date = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}-${String(now.getDate()).padStart(2, "0")}`;
    const file = join(workspace, "Daily", `${date}.md`);
    await runCommand(page, "Open today's daily note");
    await expect.poll(() => status(page)).toBe(`opened ${date}.md`);
    expect(readFileSync(file, "utf8")).toBe(`# ${date}\n\n`);
    await expect.poll(() => card(page, date).count()).toBe(1);

    writeFileSync(file, `# ${date}\n\nWritten elsewhere.\n`);
    await runCommand(page, "Open today's daily note");
    await expect.poll(() => editorText(page)).toBe(`# ${date}\n\nWritten elsewhere.\n`);
    expect(readFileSync(file, "utf8")).toBe(`# ${date}\n\nWritten elsewhere.\n`);
    await expect.poll(() => status(page)).toBe(`opened ${date}.md`);
  });
});

describe("the knowledge graph", () => {
  test.scoped({
    notes: {
      "a.md": "# A\n\n[[b]] and [[c]]\n",
      "b.md": "# B\n\nBack to [[a]]. #raga\n",
      "c.md": "# C\n",
      "d.md": "# D\n\n[[nowhere]]\n",
    },
  });

  test("shows notes and tags; a click on a note opens it, on a tag does nothing; Escape closes it", async ({ page, bridge, workspace }) => {
    await page.click("#graphBtn");
    expect(await status(page)).toBe("Open a vault first to see its graph.");
    await openFolder(page, bridge, workspace);

    await page.click("#graphBtn");
    await page.locator(".gv-overlay").waitFor();
    expect(await text(page, ".gv-head")).toBe("Knowledge graph4 notes · 1 tags · 4 linksClose");
    await graphSettled(page);
    const tag = await dotOf(page, "--muted");
    expect(tag).not.toBeNull();
    await page.mouse.click(tag!.x, tag!.y);
    expect(await page.locator(".gv-overlay").count()).toBe(1);

    // A dragged note does not open.
    const note = (await dotOf(page, "--accent"))!;
    await page.mouse.move(note.x, note.y);
    await page.mouse.down();
    await page.mouse.move(note.x + 40, note.y + 30, { steps: 3 });
    await page.mouse.move(note.x, note.y, { steps: 3 });
    await page.mouse.up();
    expect(await page.locator(".gv-overlay").count()).toBe(1);

    await graphSettled(page);
    const again = (await dotOf(page, "--accent"))!;
    await page.mouse.click(again.x, again.y);
    await expect.poll(() => status(page)).toMatch(/^opened [abcd]\.md$/);
    expect(await page.locator(".gv-overlay").count()).toBe(0);

    // Escape closes the graph and only the graph; afterwards it reaches the page as before.
    await page.keyboard.press("Control+Shift+P");
    await page.keyboard.type("focus mode");
    await page.keyboard.press("Enter");
    await runCommand(page, "Open knowledge graph");
    await page.locator(".gv-overlay").waitFor();
    await page.keyboard.press("Escape");
    expect(await page.locator(".gv-overlay").count()).toBe(0);
    expect(await page.evaluate(() => document.body.classList.contains("focus"))).toBe(true);
    await page.keyboard.press("Escape");
    expect(await page.evaluate(() => document.body.classList.contains("focus"))).toBe(false);
  });
});

describe("the knowledge graph of an empty folder", () => {
  test("says there is nothing to draw", async ({ page, bridge, workspace }) => {
    mkdirSync(join(workspace, "empty"), { recursive: true });
    await openFolder(page, bridge, join(workspace, "empty"));
    await page.click("#graphBtn");
    await expect.poll(() => status(page)).toBe("No notes to graph yet.");
    expect(await page.locator(".gv-overlay").count()).toBe(0);
  });
});
