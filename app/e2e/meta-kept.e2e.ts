// A metadata change changes only what was asked: pinning, a status, a tag
// (popover, the cards' menu, several notes at once) and AI tagging start
// from the tags, status and pin the note carries, whether they were typed in
// the editor and saved, stand past the part of the file the listing reads,
// or follow a byte-order mark. The files on disk say what was kept.

import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe, onTestFinished } from "vitest";
import { parseMeta, type NoteMeta } from "../src/lib/note-meta";
import { type FakeServer, startFakeOllama } from "./ai-servers";
import { expect, test } from "./fixtures";
import { clearStatus, openFolder, openInSplit, text } from "./notes";

const LONG_ABSTRACT = "a summary that goes on and on, ".repeat(80);

const NOTES = {
  "typed.md": "# Typed\n\nBody of typed.\n",
  "long.md": `---\nabstract: ${LONG_ABSTRACT}\ntags: [alpha, beta]\nstatus: draft\n---\n# Long\n\nBody of long.\n`,
  "bom.md": "\ufeff---\ntags: [alpha, beta]\nstatus: draft\n---\n# Bom\n\nBody of bom.\n",
  "other.md": "# Other\n",
};

/** The notes changed, each with the text after its front matter, which must stay as it is. */
const BODIES: Record<string, string> = {
  "typed.md": "# Typed\n\nBody of typed.\n",
  "long.md": "# Long\n\nBody of long.\n",
  "bom.md": "# Bom\n\nBody of bom.\n",
};
const NAMES = Object.keys(BODIES);
/** What each of them carries before the change: long.md's tags stand past the listing's first 2,048 bytes. */
const BEFORE: NoteMeta = { tags: ["alpha", "beta"], status: "draft", pinned: false };

/** A folder to leave screenshots in for a person to look at, when set. */
const shots = process.env.ORLUMI_SCREENSHOTS;

const cardOf = (page: Page, name: string) => page.locator(`#nlList .ncard[data-path$="/${name}"]`);

/** Opens a note in the main editor by its card. */
async function openByCard(page: Page, name: string): Promise<void> {
  await clearStatus(page);
  await cardOf(page, name).click();
  await expect.poll(() => text(page, "#status")).toBe(`opened ${name}`);
}

/** Types `typed` at the very start of an editor's note ("#editor" the main one, "#editor2" the split one). */
async function typeAtStart(page: Page, selector: string, typed: string): Promise<void> {
  await page.click(`${selector} .cm-content`);
  await page.keyboard.press("Control+Home");
  await page.keyboard.type(typed);
}

const TYPED_FRONT_MATTER = "---\ntags: [alpha, beta]\nstatus: draft\n---\n";

/**
 * The folder opened and the front matter of typed.md typed in the main
 * editor and saved; then another note is opened, so that the listing's
 * entry of typed.md is all the page holds of it besides its file.
 */
async function prepare(page: Page, bridge: Parameters<typeof openFolder>[1], workspace: string): Promise<void> {
  await openFolder(page, bridge, workspace);
  await openByCard(page, "typed.md");
  await typeAtStart(page, "#editor", TYPED_FRONT_MATTER);
  await page.keyboard.press("Control+S");
  await expect.poll(() => text(page, "#status")).toBe("saved");
  expect(readFileSync(join(workspace, "typed.md"), "utf8")).toBe(TYPED_FRONT_MATTER + BODIES["typed.md"]);
  await openByCard(page, "other.md");
}

/** Runs an item of a card's context menu. */
async function fromMenu(page: Page, name: string, label: string): Promise<void> {
  await cardOf(page, name).scrollIntoViewIfNeeded();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await cardOf(page, name).click({ button: "right" });
  await page.locator(".ctx-menu .ctx-item", { hasText: label }).first().click();
}

/** Opens a note in the main editor and runs `act` in its metadata popover, waiting for "metadata saved". */
async function inPopover(page: Page, name: string, act: () => Promise<void>): Promise<void> {
  await openByCard(page, name);
  await page.click("#metaBtn");
  await clearStatus(page);
  await act();
  await expect.poll(() => text(page, "#status")).toBe("metadata saved");
  await page.click("#metaClose");
}

interface Row {
  name: string;
  /** Readies the workspace before its folder is opened. */
  before?(workspace: string): Promise<void>;
  change(page: Page): Promise<void>;
  after: NoteMeta;
}

let ollama: FakeServer | undefined;

const rows: Row[] = [
  {
    name: "pinning from the popover",
    async change(page) {
      for (const name of NAMES) {
        await inPopover(page, name, () => page.click("#metaPin"));
      }
    },
    after: { ...BEFORE, pinned: true },
  },
  {
    name: "a status from the menu of one card",
    async change(page) {
      for (const name of NAMES) {
        await clearStatus(page);
        await fromMenu(page, name, "Completed");
        await expect.poll(() => text(page, "#status")).toBe("updated 1 note");
      }
    },
    after: { ...BEFORE, status: "completed" },
  },
  {
    name: "a tag added in the popover",
    async change(page) {
      for (const name of NAMES) {
        await inPopover(page, name, async () => {
          await page.fill("#metaTagInput", "gamma");
          await page.press("#metaTagInput", "Enter");
        });
      }
    },
    after: { ...BEFORE, tags: ["alpha", "beta", "gamma"] },
  },
  {
    name: "favourite for several notes at once",
    async change(page) {
      for (const name of NAMES) {
        await cardOf(page, name).click({ modifiers: ["Control"] });
      }
      await clearStatus(page);
      await fromMenu(page, "long.md", "Favourite");
      await expect.poll(() => text(page, "#status")).toBe("updated 3 notes");
    },
    after: { ...BEFORE, pinned: true },
  },
  {
    name: "tags from the AI",
    async before(workspace) {
      ollama = await startFakeOllama();
      const server = ollama;
      onTestFinished(() => server.close());
      mkdirSync(join(workspace, ".orlumi", "ai"), { recursive: true });
      writeFileSync(join(workspace, ".orlumi", "ai", "config.json"), JSON.stringify({ provider: "ollama", baseUrls: { ollama: server.url } }));
    },
    async change(page) {
      for (const name of NAMES) {
        await cardOf(page, name).click({ modifiers: ["Control"] });
      }
      await clearStatus(page);
      await fromMenu(page, "bom.md", "Generate tags with AI");
      for (let i = 0; i < NAMES.length; i += 1) {
        (await ollama!.next()).reply("Gamma, alpha");
      }
      await expect.poll(() => text(page, "#status")).toBe("AI tagged 3 notes");
    },
    after: { ...BEFORE, tags: ["alpha", "beta", "gamma"] },
  },
];

describe("a metadata change", () => {
  test.scoped({ notes: NOTES });

  test.for(rows)("$name keeps the other fields of typed, long and byte-order-marked front matter", async (row, { page, bridge, workspace }) => {
    expect(Buffer.byteLength(NOTES["long.md"].slice(0, NOTES["long.md"].indexOf("tags:")))).toBeGreaterThan(2048);
    await row.before?.(workspace);
    await prepare(page, bridge, workspace);
    await row.change(page);
    const written = NAMES.map((name) => readFileSync(join(workspace, name), "utf8"));
    expect(written.map((note, i) => ({ note: NAMES[i], meta: parseMeta(note) }))).toEqual(NAMES.map((note) => ({ note, meta: row.after })));
    expect(written.map((note, i) => note.endsWith(`---\n${BODIES[NAMES[i]!]}`))).toEqual([true, true, true]);
    expect(readFileSync(join(workspace, "long.md"), "utf8")).toContain(`abstract: ${LONG_ABSTRACT}\n`);
    // The cards show what the files hold.
    for (const name of NAMES) {
      await expect.poll(() => cardOf(page, name).locator(".chip").allTextContents()).toEqual(row.after.tags);
      expect(await cardOf(page, name).locator(".pin").count()).toBe(row.after.pinned ? 1 : 0);
    }
    if (shots) {
      await page.screenshot({ path: join(shots, `meta-${row.name.replaceAll(" ", "-")}.png`) });
    }
  });
});

describe("a save", () => {
  // Only the two notes saved, so that the Tags pane counts no other note's tags.
  test.scoped({ notes: { "typed.md": NOTES["typed.md"], "other.md": NOTES["other.md"] } });

  test("shows the front matter saved on the note's card and in the Tags pane, from either editor", async ({ page, bridge, workspace }) => {
    const chips = (name: string) => cardOf(page, name).locator(".chip").allTextContents();
    const tagRows = () => page.locator("#tagList .tag-row").evaluateAll((rows) => rows.map((row) => row.textContent ?? ""));
    await openFolder(page, bridge, workspace);
    await openByCard(page, "typed.md");
    expect(await chips("typed.md")).toEqual([]);
    await typeAtStart(page, "#editor", "---\ntags: [fresh, ink]\nstatus: active\npinned: yes\n---\n");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    await expect.poll(() => chips("typed.md")).toEqual(["fresh", "ink"]);
    expect(await cardOf(page, "typed.md").locator(".pin").count()).toBe(1);
    expect(await cardOf(page, "typed.md").locator(".sdot").getAttribute("title")).toBe("Active");
    await page.click(".side-tab[data-tab=tags]");
    await expect.poll(tagRows).toEqual(["fresh1", "ink1"]);
    await page.click("#metaBtn");
    expect(await page.locator("#metaTags .chip").allTextContents()).toEqual(["fresh✕", "ink✕"]);
    await page.click("#metaClose");

    // The split editor's save does the same for its note.
    await openInSplit(page, "other", "Other");
    await expect.poll(() => text(page, "#splitName")).toBe("other.md");
    await typeAtStart(page, "#editor2", "---\ntags: [ink, split]\n---\n");
    await page.keyboard.press("Control+S");
    await expect.poll(() => readFileSync(join(workspace, "other.md"), "utf8")).toBe("---\ntags: [ink, split]\n---\n# Other\n");
    await expect.poll(() => chips("other.md")).toEqual(["ink", "split"]);
    await expect.poll(tagRows).toEqual(["fresh1", "ink2", "split1"]);

    // A tag taken out of the front matter and saved leaves the card and the pane.
    await page.locator("#editor .cm-line", { hasText: "tags:" }).click();
    await page.keyboard.press("Home");
    await page.keyboard.press("Shift+End");
    await page.keyboard.type("tags: [fresh]");
    await page.keyboard.press("Control+S");
    await expect.poll(() => readFileSync(join(workspace, "typed.md"), "utf8")).toContain("tags: [fresh]\n");
    await expect.poll(() => chips("typed.md")).toEqual(["fresh"]);
    await expect.poll(tagRows).toEqual(["fresh1", "ink1", "split1"]);

    if (shots) {
      for (const theme of ["light", "dark"]) {
        if (theme === "dark") {
          await page.click("#theme");
        }
        await page.screenshot({ path: join(shots, `saved-tags-${theme}.png`) });
      }
    }
  });
});
