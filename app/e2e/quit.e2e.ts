// Closing with unsaved notes, against the real back end: the page's question
// when the shell asks it to close (the bridge's Quit item stands in for the
// window's Quit and close button), and the browser's own question when the
// page itself is left.

import { readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { dirtyTabs, hidden, openCard, openFolder, openInSplit, splitModified, text, toEnd, typeInSplit } from "./notes";

const NOTES = { "a.md": "# Alpha\n", "b.md": "# Beta\n", "sub/deep.md": "# Deep\n" };

const choices = (page: Page) => page.locator("#modalBody .choice-btn").allTextContents();

/**
 * Counts the page's calls that close the window, each answered as the
 * window answers it (the bridge has no window to close).
 */
async function windowCloses(page: Page): Promise<{ count: number }> {
  const closes = { count: 0 };
  await page.route("**/invoke", async (route) => {
    if ((route.request().postData() ?? "").includes('"plugin:window|destroy"')) {
      closes.count += 1;
      await route.fulfill({ contentType: "application/json", body: JSON.stringify({ ok: true, value: null }) });
    } else {
      await route.continue();
    }
  });
  return closes;
}

/** Asks the page to close, as the window's Quit does. */
const quit = (bridge: { hook(name: "menu", body: unknown): Promise<void> }) => bridge.hook("menu", { item: "quit" });

describe("closing the window", () => {
  test.scoped({ notes: NOTES });

  test("with nothing unsaved closes at once, without a question", async ({ page, bridge, workspace }) => {
    const closes = await windowCloses(page);
    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "a.md");
    await quit(bridge);
    await expect.poll(() => closes.count).toBe(1);
    expect(await hidden(page, "#modal")).toBe(true);
  });

  test("with unsaved notes in both editors asks: Cancel keeps all, Discard and Save all close", async ({ page, bridge, workspace }) => {
    const closes = await windowCloses(page);
    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "a.md");
    await toEnd(page);
    await page.keyboard.type("main words");
    await openInSplit(page, "beta", "Beta");
    await typeInSplit(page, "split words");

    await quit(bridge);
    await expect.poll(() => text(page, "#modalTitle")).toBe("Unsaved changes");
    expect(await text(page, "#modalBody .choice-text")).toBe(
      "“a.md” and “b.md” have changes that are not saved. Save them before closing?",
    );
    expect(await choices(page)).toEqual(["Save all", "Discard", "Cancel"]);
    await page.click("[data-choice=cancel]");
    expect(await hidden(page, "#modal")).toBe(true);
    expect(closes.count).toBe(0);
    expect(await dirtyTabs(page)).toEqual(["Alpha"]);
    expect(await splitModified(page)).toBe(true);

    await quit(bridge);
    await page.click("[data-choice=discard]");
    await expect.poll(() => closes.count).toBe(1);
    expect(readFileSync(join(workspace, "a.md"), "utf8")).toBe("# Alpha\n");
    expect(readFileSync(join(workspace, "b.md"), "utf8")).toBe("# Beta\n");

    // The window answered but stayed (as it would not): the changes are still there to save. Until the page has
    // taken the answer to its close, a new request is the same request, so it is asked until the question shows.
    await expect
      .poll(async () => {
        await quit(bridge);
        return hidden(page, "#modal");
      })
      .toBe(false);
    await page.click("[data-choice=save]");
    await expect.poll(() => closes.count).toBe(2);
    expect(readFileSync(join(workspace, "a.md"), "utf8")).toBe("# Alpha\nmain words");
    expect(readFileSync(join(workspace, "b.md"), "utf8")).toBe("# Beta\nsplit words");
    expect(await dirtyTabs(page)).toEqual([]);
    expect(await splitModified(page)).toBe(false);
  });

  test("stays open when a note cannot be saved, and says which and why", async ({ page, bridge, workspace }) => {
    const closes = await windowCloses(page);
    await openFolder(page, bridge, workspace);
    await openCard(page, "Deep", "deep.md");
    await toEnd(page);
    await page.keyboard.type("unsaved words");
    rmSync(join(workspace, "sub"), { recursive: true });

    await quit(bridge);
    await expect.poll(() => text(page, "#modalBody .choice-text")).toBe(
      "“deep.md” has changes that are not saved. Save them before closing?",
    );
    expect(await choices(page)).toEqual(["Save", "Discard", "Cancel"]);
    await page.click("[data-choice=save]");
    await expect.poll(() => text(page, "#modalTitle")).toBe("No longer on disk");
    await page.click("[data-choice=overwrite]");
    await expect.poll(() => text(page, "#status")).toMatch(/^not closed: “deep\.md” could not be saved: ./);
    expect(closes.count).toBe(0);
    expect(await dirtyTabs(page)).toEqual(["Deep"]);
  });

  test("saving all never writes over a change another program made: cancelled stays, reloaded closes", async ({ page, bridge, workspace }) => {
    const closes = await windowCloses(page);
    const file = join(workspace, "a.md");
    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "a.md");
    await toEnd(page);
    await page.keyboard.type("main words");
    writeFileSync(file, "# Alpha\nwritten by another program\n");

    await quit(bridge);
    await page.click("[data-choice=save]");
    await expect.poll(() => text(page, "#modalTitle")).toBe("Changed on disk");
    await page.click("[data-choice=cancel]");
    await expect.poll(() => text(page, "#status")).toBe("“a.md” was not written: it changed on disk");
    expect(closes.count).toBe(0);
    expect(await dirtyTabs(page)).toEqual(["Alpha"]);

    await quit(bridge);
    await page.click("[data-choice=save]");
    await expect.poll(() => text(page, "#modalTitle")).toBe("Changed on disk");
    await page.click("[data-choice=reload]");
    await expect.poll(() => closes.count).toBe(1);
    expect(readFileSync(file, "utf8")).toBe("# Alpha\nwritten by another program\n");
  });

  test("says so when the shell has no window to close", async ({ page, bridge }) => {
    await quit(bridge);
    await expect.poll(() => text(page, "#status")).toBe("close error: there is no window to close");
  });
});

describe("leaving the page in a browser", () => {
  test.scoped({ notes: NOTES });

  test("with unsaved changes gets the browser's own question; without, the page just goes", async ({ page, bridge, workspace }) => {
    const dialogs: string[] = [];
    page.on("dialog", (dialog) => {
      dialogs.push(dialog.type());
      void dialog.dismiss();
    });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "a.md");
    await toEnd(page);
    await page.keyboard.type("words");
    // Reloading asks; dismissed, the page stays with its changes.
    await page.evaluate(() => location.reload());
    await expect.poll(() => dialogs).toEqual(["beforeunload"]);
    expect(await dirtyTabs(page)).toEqual(["Alpha"]);

    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    await page.reload();
    expect(dialogs).toEqual(["beforeunload"]);
    expect(await page.locator("#tabbar .tab").count()).toBe(0);
  });
});
