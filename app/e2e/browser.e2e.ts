// The workspace browser against the real back end: the folder tree, the note
// list's filters, order, pins and statuses, tags and their colours, search.

import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { card, cardTitles, editorText, openFolder, text } from "./notes";

const note = (front: string, body: string) => `---\n${front}\n---\n${body}`;

const NOTES = {
  "top.md": note("tags: [music]\nstatus: active", "# Top\n\nAt the root.\n"),
  "ragas/Kalyani.md": note("tags: [raga, music]\nstatus: active\npinned: true", "# Kalyani\n\nPrati madhyama.\n"),
  "ragas/Mohanam.md": note("tags: [raga]\nstatus: completed", "# Mohanam\n\nFive notes.\n"),
  "ragas/janya/Hamsadhwani.md": note('tags:\n  - raga\n  - <b>"odd" tag</b>\nstatus: on-hold', "# Hamsadhwani\n\nA janya raga.\n"),
  "talas/Adi.md": note("status: dropped", "# Adi\n\nEight beats.\n"),
};

const scope = (page: Page) => text(page, "#nlScope");
const chip = (page: Page, label: string) => page.locator("#nlFilters .fchip", { hasText: label });

describe("the folder tree and the note list", () => {
  test.scoped({ notes: NOTES });

  test("folders count their notes, and a folder shows its notes and those below", async ({ page, bridge, workspace }) => {
    expect(await text(page, "#filelist")).toBe("No folder open.Open a folder to browse notebooks.");
    expect(await scope(page)).toBe("No folder");
    expect(await text(page, "#nlList")).toBe("Open a folder (Ctrl+O, or the folder icon in the sidebar) to see your notes.");
    await openFolder(page, bridge, workspace);

    const rows = () => page.locator("#filelist .trow").evaluateAll((all) => all.map((row) => row.textContent));
    expect(await rows()).toEqual(["All Notes5", "ragas3", "talas1"]);
    expect(await scope(page)).toBe("All Notes · 5");

    await page.locator(".trow.tdir", { hasText: "ragas" }).click();
    expect(await rows()).toEqual(["All Notes5", "ragas3", "janya1", "talas1"]);
    expect(await page.locator(".trow.active").textContent()).toBe("ragas3");
    expect(await scope(page)).toBe("ragas · 3");
    const titles = await cardTitles(page);
    expect([titles[0], ...titles.slice(1).sort()]).toEqual(["Kalyani", "Hamsadhwani", "Mohanam"]);
    expect(await page.locator(".trow.tdir", { hasText: "janya" }).evaluate((row) => row.style.paddingLeft)).toBe("21px");

    // The chevron folds without selecting.
    await page.locator(".trow.tdir", { hasText: "ragas" }).locator(".chev").click();
    expect(await rows()).toEqual(["All Notes5", "ragas3", "talas1"]);
    expect(await scope(page)).toBe("ragas · 3");

    await page.locator(".trow.tall").click();
    expect(await scope(page)).toBe("All Notes · 5");
  });

  test("cards show pins, statuses, locks and folders; chips filter; the sort button orders", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    const kalyani = card(page, "Kalyani");
    expect(await kalyani.locator(".pin").getAttribute("title")).toBe("Favourite");
    expect(await kalyani.locator(".sdot").getAttribute("title")).toBe("Active");
    expect(await kalyani.locator(".dir").textContent()).toBe("ragas");
    expect(await kalyani.locator(".date").textContent()).toBe("just now");
    expect(await card(page, "Top").locator(".dir").textContent()).toBe("");
    expect(await card(page, "Hamsadhwani").locator(".dir").textContent()).toBe("ragas/janya");

    // Title order: the pinned note first, then alphabetical.
    await page.click("#sortBtn");
    expect(await page.locator("#sortBtn").textContent()).toBe("Title");
    expect(await cardTitles(page)).toEqual(["Kalyani", "Adi", "Hamsadhwani", "Mohanam", "Top"]);
    await page.click("#sortBtn");
    expect(await page.locator("#sortBtn").textContent()).toBe("Oldest");
    await page.click("#sortBtn");
    expect(await page.locator("#sortBtn").textContent()).toBe("Modified");

    await chip(page, "Pinned").click();
    expect(await cardTitles(page)).toEqual(["Kalyani"]);
    await chip(page, "Pinned").click();
    await chip(page, "Active").click();
    expect((await cardTitles(page)).sort()).toEqual(["Kalyani", "Top"]);
    await chip(page, "Dropped").click();
    expect(await cardTitles(page)).toEqual(["Adi"]);
    // The active status again clears the filter.
    await chip(page, "Dropped").click();
    expect(await page.locator("#nlList .ncard").count()).toBe(5);

    await page.locator(".trow.tdir", { hasText: "talas" }).click();
    await chip(page, "Active").click();
    expect(await text(page, "#nlList")).toBe("No notes in this notebook.");
  });

  test("a click opens a note; Ctrl and Shift clicks select cards instead", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await page.click("#sortBtn");
    const titles = ["Kalyani", "Adi", "Hamsadhwani", "Mohanam", "Top"];
    await card(page, titles[1]!).click({ modifiers: ["Control"] });
    await card(page, titles[3]!).click({ modifiers: ["Shift"] });
    const selected = () => page.locator("#nlList .ncard.selected .t").allTextContents();
    expect((await selected()).sort()).toEqual(["Adi", "Hamsadhwani", "Mohanam"]);
    expect(await text(page, "#pathbarText")).toBe(`${workspace}  · no file open`);

    await card(page, "Top").click();
    await expect.poll(() => text(page, "#status")).toBe("opened top.md");
    expect(await selected()).toEqual([]);
    expect(await page.locator("#nlList .ncard.active .t").allTextContents()).toEqual(["Top"]);
  });
});

describe("tags", () => {
  test.scoped({ notes: NOTES });

  test("tags list with counts, filter the list and keep their chosen colour", async ({ page, bridge, workspace }) => {
    // A stored "colour" that is something else paints nothing (and fetches nothing).
    mkdirSync(join(workspace, ".orlumi"));
    writeFileSync(join(workspace, ".orlumi", "config.json"), JSON.stringify({ tagColors: { raga: "url(http://127.0.0.1:9/x.png)" } }));
    await openFolder(page, bridge, workspace);
    await page.click(".side-tab[data-tab=tags]");
    const tagRows = () => page.locator("#tagList .tag-row").evaluateAll((rows) => rows.map((row) => row.textContent));
    expect(await tagRows()).toEqual(['<b>"odd" tag</b>1', "music2", "raga3"]);
    // Quotes and angle brackets stay text.
    expect(await page.locator("#tagList b, #nlList b").count()).toBe(0);
    // A tag has one colour in the pane and on the cards.
    const swatchColour = () => page.locator(".tag-row", { hasText: "music" }).locator(".swatch").evaluate((swatch) => swatch.style.backgroundColor);
    const chipColour = () => card(page, "Top").locator(".chip").evaluate((element) => element.style.backgroundColor);
    expect(await swatchColour()).toBe(await chipColour());
    expect(await page.locator(".tag-row", { hasText: "raga" }).locator(".swatch").evaluate((swatch) => swatch.style.backgroundColor)).toBe("");

    await page.locator(".tag-row", { hasText: "raga" }).click();
    expect(await page.locator(".tag-row.active").textContent()).toBe("raga3");
    expect(await chip(page, "#raga").getAttribute("class")).toBe("fchip on");
    expect((await cardTitles(page)).sort()).toEqual(["Hamsadhwani", "Kalyani", "Mohanam"]);
    await page.locator(".tag-row", { hasText: "raga" }).click();
    expect(await page.locator("#nlList .ncard").count()).toBe(5);

    // A tag chip on a card filters without opening the note.
    await card(page, "Top").locator(".chip", { hasText: "music" }).click();
    expect((await cardTitles(page)).sort()).toEqual(["Kalyani", "Top"]);
    expect(await text(page, "#pathbarText")).toBe(`${workspace}  · no file open`);
    await chip(page, "#music").locator(".x").click();
    expect(await page.locator("#nlList .ncard").count()).toBe(5);

    // A chosen colour paints the pane and the cards and is stored in the workspace.
    await page.locator(".tag-row", { hasText: "music" }).locator(".swatch").click();
    await page.locator("#tagColourPicker").evaluate((input: HTMLInputElement) => {
      input.value = "#12ab34";
      input.dispatchEvent(new Event("change"));
    });
    expect(await swatchColour()).toBe("rgb(18, 171, 52)");
    expect(await chipColour()).toBe("rgb(18, 171, 52)");
    await expect.poll(() => JSON.parse(readFileSync(join(workspace, ".orlumi", "config.json"), "utf8")).tagColors).toEqual({ raga: "url(http://127.0.0.1:9/x.png)", music: "#12ab34" });
    expect(await page.locator("#tagColourPicker").count()).toBe(0);
  });
});

describe("a folder without tags", () => {
  test.scoped({ notes: { "plain.md": "# Plain\n" } });

  test("says so in the Tags pane", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await page.click(".side-tab[data-tab=tags]");
    expect(await text(page, "#tagList")).toBe("No tags yet.Add tags with the metadata button (top bar).");
  });
});

describe("search", () => {
  test.scoped({
    notes: {
      "one.md": "# One\n\nfirst line\nthe needle is here\nand a needle again\n",
      "deep/two.md": "# Two\nNeedle at the top\n",
      "three.md": "# Three\nnothing to find\n",
    },
  });

  test("finds a word, opens the hit at its line, and gives the cards back", async ({ page, bridge, workspace }) => {
    const searches: string[] = [];
    page.on("request", (request) => {
      const body = request.postData() ?? "";
      if (body.includes('"search_vault"')) {
        searches.push(JSON.parse(body).args.query);
      }
    });
    await openFolder(page, bridge, workspace);
    await page.click("#noteSearch");
    await page.keyboard.type(" needle ", { delay: 20 });
    await expect.poll(() => scope(page)).toBe("Search — 2 files");
    // One search, after the last keystroke, with the trimmed query.
    expect(searches).toEqual(["needle"]);
    expect(await text(page, "#nlFilters")).toBe("");
    const hit = card(page, "One");
    expect(await hit.locator(".hit").textContent()).toBe("2 matches");
    expect(await card(page, "Two").locator(".hit").textContent()).toBe("1 match");
    expect(await card(page, "Two").locator(".dir").textContent()).toBe("deep");
    expect(await hit.locator(".x").textContent()).toBe("the needle is here");

    await hit.click();
    await expect.poll(() => text(page, "#status")).toBe("opened one.md");
    await page.keyboard.type(">");
    expect(await editorText(page)).toBe("# One\n\nfirst line\n>the needle is here\nand a needle again\n");

    await page.fill("#noteSearch", "zzzz");
    await expect.poll(() => scope(page)).toBe("Search — 0 files");
    expect(await text(page, "#nlList")).toBe("No matches.");
    await page.fill("#noteSearch", "z");
    expect(await scope(page)).toBe("All Notes · 3");

    // Selecting a folder ends a search and empties the box.
    await page.fill("#noteSearch", "needle");
    await expect.poll(() => scope(page)).toBe("Search — 2 files");
    await page.locator(".trow.tall").click();
    expect(await page.inputValue("#noteSearch")).toBe("");
    expect(await scope(page)).toBe("All Notes · 3");
  });
});

describe("a long list", () => {
  const many: Record<string, string> = {};
  for (let i = 0; i < 600; i += 1) {
    many[`notes/n${String(i).padStart(4, "0")}.md`] = `# Note ${String(i).padStart(4, "0")}\n\nText of note ${i}.\n`;
  }
  test.scoped({ notes: many });

  test("draws only the cards in view and follows the scroll", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await page.click("#sortBtn");
    expect(await scope(page)).toBe("All Notes · 600");
    expect(await page.locator("#nlList .ncard").count()).toBeLessThan(40);
    expect((await cardTitles(page))[0]).toBe("Note 0000");
    await page.locator("#nlList").evaluate((list) => (list.scrollTop = list.scrollHeight));
    await expect.poll(async () => (await cardTitles(page)).at(-1)).toBe("Note 0599");
    expect(await page.locator("#nlList .ncard").count()).toBeLessThan(40);
    await card(page, "Note 0599").click();
    await expect.poll(() => text(page, "#status")).toBe("opened n0599.md");
  });
});
