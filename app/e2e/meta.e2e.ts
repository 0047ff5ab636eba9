// Tags, status and pin against the real back end: the metadata popover of
// the note in the main editor, and the cards' context menu for one note or
// several; the files on disk say what was written.

import { readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { card, clearStatus, editorText, openCard, openFolder, runCommand, text, toEnd } from "./notes";

const hidden = (page: Page, selector: string) =>
  page.locator(selector).evaluate((element) => getComputedStyle(element).display === "none");
const menuTexts = (page: Page) => page.locator(".ctx-menu > *").evaluateAll((items) => items.map((item) => item.textContent ?? ""));

/** Opens the context menu of a card, as a right click does. */
async function rightClick(page: Page, title: string): Promise<void> {
  const target = card(page, title);
  // The menu closes when the list scrolls: a card scrolled into view lets the scroll's event pass before the press.
  await target.scrollIntoViewIfNeeded();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await target.click({ button: "right" });
  await page.locator(".ctx-menu").waitFor();
}

/** Runs the menu item whose text is `label`. */
async function choose(page: Page, label: string): Promise<void> {
  await page.locator(".ctx-menu .ctx-item", { hasText: label }).first().click();
}

/**
 * Runs a menu item that changes several notes and waits for its closing status: the list is drawn again only after
 * the last note is written, so a card clicked as soon as the files show the change may be replaced under the click.
 */
async function chooseForAll(page: Page, label: string, status: string): Promise<void> {
  await clearStatus(page);
  await choose(page, label);
  await expect.poll(() => text(page, "#status")).toBe(status);
}

const NOTES = {
  "a.md": "# Alpha\n\nBody of alpha.\n",
  "b.md": "---\ntags: [music]\n---\n# Beta\n",
  "c.md": "---\npinned: true\n---\n# Gamma\n",
  "d.md": "# Delta\n",
  "secret.md": "# Secret\n",
};

describe("the metadata popover", () => {
  test.scoped({ notes: NOTES });

  test("sets the tags, status and pin of the note in the main editor, which keeps its unsaved words", async ({ page, bridge, workspace }) => {
    const file = join(workspace, "a.md");
    await page.click("#metaBtn");
    expect(await text(page, "#status")).toBe("open a note first");
    await bridge.hook("dialog", { kind: "open", answer: file });
    await page.click("#openFileBtn");
    await expect.poll(() => text(page, "#status")).toBe("opened a.md");
    await runCommand(page, "Note metadata (tags · status · pin)");
    expect(await text(page, "#status")).toBe("metadata needs an open vault");
    expect(await hidden(page, "#metaPopover")).toBe(true);

    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "a.md");
    await toEnd(page);
    await page.keyboard.type("Unsaved words.");
    await page.click("#metaBtn");
    expect(await hidden(page, "#metaPopover")).toBe(false);
    expect(await text(page, "#metaFile")).toBe("Alpha");
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("metaTagInput");
    expect(await page.locator("#metaStatus .sbtn").allTextContents()).toEqual(["None", "Active", "On Hold", "Completed", "Dropped"]);
    expect(await page.locator("#metaStatus .sbtn.on").textContent()).toBe("None");

    await page.keyboard.type("  #idea ");
    await page.keyboard.press("Enter");
    await expect.poll(() => text(page, "#status")).toBe("metadata saved");
    expect(readFileSync(file, "utf8")).toBe("---\ntags: [idea]\n---\n\n# Alpha\n\nBody of alpha.\n");
    expect(await page.inputValue("#metaTagInput")).toBe("");
    expect(await page.locator("#metaTags .chip").allTextContents()).toEqual(["idea✕"]);
    // A tag the note has is not added again; the field is emptied all the same.
    await page.keyboard.type("idea");
    await page.keyboard.press("Enter");
    expect(await page.inputValue("#metaTagInput")).toBe("");
    await page.keyboard.type("later");
    await page.keyboard.press("Enter");
    await expect.poll(() => page.locator("#metaTags .chip").count()).toBe(2);

    await page.locator("#metaStatus .sbtn", { hasText: "Active" }).click();
    await expect.poll(() => page.locator("#metaStatus .sbtn.on").textContent()).toBe("Active");
    await page.click("#metaPin");
    await expect.poll(() => page.locator("#metaPin.on").count()).toBe(1);
    await page.locator("#metaTags .chip", { hasText: "idea" }).locator(".x").click();
    await expect.poll(() => page.locator("#metaTags .chip").allTextContents()).toEqual(["later✕"]);
    // Only the tags changed last: their line is written after the others, which keep their place.
    expect(readFileSync(file, "utf8")).toBe("---\nstatus: active\npinned: true\ntags: [later]\n---\n\n# Alpha\n\nBody of alpha.\n");
    expect(await card(page, "Alpha").locator(".pin").count()).toBe(1);
    expect(await card(page, "Alpha").locator(".chip").allTextContents()).toEqual(["later"]);

    // The last tag removed: an empty list is written.
    await page.locator("#metaTags .chip .x").click();
    await expect.poll(() => page.locator("#metaTags .chip").count()).toBe(0);
    expect(readFileSync(file, "utf8")).toBe("---\nstatus: active\npinned: true\n---\n\n# Alpha\n\nBody of alpha.\n");

    // The editor followed the file and kept its unsaved words: saving writes both.
    expect(await editorText(page)).toBe("---\nstatus: active\npinned: true\n---\n\n# Alpha\n\nBody of alpha.\nUnsaved words.");
    await page.keyboard.press("Escape");
    expect(await hidden(page, "#metaPopover")).toBe(true);
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    expect(readFileSync(file, "utf8")).toBe("---\nstatus: active\npinned: true\n---\n\n# Alpha\n\nBody of alpha.\nUnsaved words.");

    // A press on the dimmed area closes it, one in its box does not.
    await page.click("#metaBtn");
    await page.click("#metaFile");
    expect(await hidden(page, "#metaPopover")).toBe(false);
    await page.mouse.click(5, 300);
    expect(await hidden(page, "#metaPopover")).toBe(true);
  });

  test("is not offered for an encrypted note", async ({ page, bridge, workspace, ipc }) => {
    const password = "orchid-lantern-9";
    expect((await ipc.invoke("note_protect", { path: join(workspace, "secret.md"), password })).ok).toBe(true);
    await openFolder(page, bridge, workspace);
    await card(page, "Secret").click();
    await page.fill(".pass-in", password);
    await page.press(".pass-in", "Enter");
    await expect.poll(() => text(page, "#status")).toBe("opened secret.md");
    await page.click("#metaBtn");
    expect(await text(page, "#status")).toBe("Tags, status and pin of encrypted notes cannot be changed here");
    expect(await hidden(page, "#metaPopover")).toBe(true);
    await rightClick(page, "Secret");
    expect(await menuTexts(page)).toEqual(["Tags, status and pin of encrypted notes cannot be changed here"]);
  });
});

describe("the cards' context menu", () => {
  test.scoped({ notes: NOTES });

  test("sets status, favourite and tags on one note or on all selected ones", async ({ page, bridge, workspace, ipc }) => {
    const read = (name: string) => readFileSync(join(workspace, name), "utf8");
    expect((await ipc.invoke("note_protect", { path: join(workspace, "secret.md"), password: "a good password" })).ok).toBe(true);
    await openFolder(page, bridge, workspace);
    for (const title of ["Alpha", "Beta", "Gamma", "Secret"]) {
      await card(page, title).click({ modifiers: ["Control"] });
    }
    await rightClick(page, "Beta");
    // The protected note is left out of what the menu acts on.
    expect(await menuTexts(page)).toEqual([
      "Set status · 3 notes",
      "Active",
      "On Hold",
      "Completed",
      "Dropped",
      "Clear status",
      "",
      "☆\u00a0 Favourite",
      "",
      "✨\u00a0 Generate tags with AI",
      "",
      "Toggle tag",
      "music",
    ]);
    expect(await page.locator(".ctx-item.active").allTextContents()).toEqual(["Clear status"]);
    await choose(page, "Completed");
    await expect.poll(() => text(page, "#status")).toBe("updated 3 notes");
    expect(await page.locator(".ctx-menu").count()).toBe(0);
    for (const name of ["a.md", "b.md", "c.md"]) {
      expect(read(name)).toContain("status: completed\n");
    }
    expect(read("secret.md").startsWith("ORLUMI-ENC:")).toBe(true);

    // One of three pinned: "Favourite" pins all three; then all are, and it unpins.
    await rightClick(page, "Alpha");
    expect(await page.locator(".ctx-item.active").allTextContents()).toEqual(["Completed"]);
    await chooseForAll(page, "Favourite", "updated 3 notes");
    for (const name of ["a.md", "b.md", "c.md"]) {
      expect(read(name)).toContain("pinned: true\n");
    }
    await rightClick(page, "Gamma");
    expect(await page.locator(".ctx-item.active", { hasText: "Remove favourite" }).textContent()).toBe("★\u00a0 Remove favourite");
    await page.keyboard.press("Escape");
    expect(await page.locator(".ctx-menu").count()).toBe(0);

    // A tag only one carries is added to the others; then all carry it, and it goes from all.
    await rightClick(page, "Gamma");
    await chooseForAll(page, "music", "updated 3 notes");
    for (const name of ["a.md", "b.md", "c.md"]) {
      expect(read(name)).toContain("tags: [music]\n");
    }
    await rightClick(page, "Alpha");
    expect(await page.locator(".ctx-tags .ctx-item.active .ctx-check").textContent()).toBe("✓");
    await chooseForAll(page, "music", "updated 3 notes");
    for (const name of ["a.md", "b.md", "c.md"]) {
      expect(read(name)).not.toContain("tags:");
    }

    // A card outside the selection acts alone.
    await rightClick(page, "Delta");
    expect((await menuTexts(page))[0]).toBe("Set status");
    await choose(page, "On Hold");
    await expect.poll(() => text(page, "#status")).toBe("updated 1 note");
    expect(read("d.md")).toBe("---\nstatus: on-hold\n---\n\n# Delta\n");
    expect(read("a.md")).toContain("status: completed\n");

    // A note that cannot be written is counted, and the others are still written.
    rmSync(join(workspace, "b.md"));
    await rightClick(page, "Alpha");
    await choose(page, "Clear status");
    await expect.poll(() => text(page, "#status")).toMatch(/^updated 2 notes, 1 failed \(meta error: .+\)$/);
    expect(read("a.md")).not.toContain("status:");
    expect(read("c.md")).not.toContain("status:");
  });

  test("stays inside the window and closes on a press outside it or a scroll", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    const size = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    await card(page, "Delta").evaluate((element, at) => {
      element.dispatchEvent(new MouseEvent("contextmenu", { clientX: at.x, clientY: at.y, button: 2, bubbles: true, cancelable: true }));
    }, { x: size.width - 2, y: size.height - 2 });
    const box = await page.locator(".ctx-menu").boundingBox();
    expect(Math.round(box!.x + box!.width)).toBe(size.width - 8);
    expect(Math.round(box!.y + box!.height)).toBe(size.height - 8);
    await page.mouse.click(size.width / 2, 20);
    expect(await page.locator(".ctx-menu").count()).toBe(0);
    await rightClick(page, "Delta");
    await page.locator("#nlList").evaluate((list) => list.dispatchEvent(new Event("scroll")));
    expect(await page.locator(".ctx-menu").count()).toBe(0);
    // Only one at a time.
    await rightClick(page, "Delta");
    await card(page, "Alpha").evaluate((element) => element.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true })));
    expect(await page.locator(".ctx-menu").count()).toBe(1);
  });
});
