// Helpers of the end-to-end tests that work with a folder of notes.

import type { Page } from "playwright-core";
import { expect } from "./fixtures";

/** The text of the first element a selector finds. */
export const text = (page: Page, selector: string) => page.locator(selector).first().textContent();

/** Whether the first element a selector finds is not displayed. */
export const hidden = (page: Page, selector: string) =>
  page.locator(selector).first().evaluate((element) => getComputedStyle(element).display === "none");

/** The titles of the tabs that show their note as modified. */
export const dirtyTabs = (page: Page) =>
  page.locator("#tabbar .tab", { has: page.locator(".tab-dot") }).locator(".tab-t").allTextContents();

/** Empties the status line, so that waiting for a text cannot be met by the same text left from an earlier step. */
export async function clearStatus(page: Page): Promise<void> {
  await page.evaluate(() => {
    document.getElementById("status")!.textContent = "";
  });
}

/**
 * Opens a folder through the native dialog, as a user would, and waits for its listing. The status line is
 * cleared first: it may still show an earlier folder's "vault: N files", which would not wait for this one.
 */
export async function openFolder(page: Page, bridge: { hook(name: "dialog", body: unknown): Promise<void> }, folder: string): Promise<void> {
  await bridge.hook("dialog", { kind: "open", answer: folder });
  await clearStatus(page);
  await page.click("#openFolderBtn");
  await expect.poll(() => text(page, "#status")).toMatch(/^vault: \d+ files$/);
}

/** The note card of a title. */
export const card = (page: Page, title: string) => page.locator(".ncard", { has: page.locator(".t", { hasText: title }) });

/** The titles of the cards drawn, in list order. */
export const cardTitles = (page: Page) =>
  page.locator("#nlList .ncard").evaluateAll((cards) =>
    cards
      .map((element) => ({ top: (element as HTMLElement).offsetTop, title: element.querySelector(".t")?.textContent ?? "" }))
      .sort((a, b) => a.top - b.top)
      .map((row) => row.title),
  );

/** Opens a note by its card and waits until the editor shows it. */
export async function openCard(page: Page, title: string, fileName: string): Promise<void> {
  await card(page, title).click();
  await expect.poll(() => text(page, "#status")).toBe(`opened ${fileName}`);
}

/** Moves the cursor to the end of the editor's text. */
export async function toEnd(page: Page): Promise<void> {
  await page.click("#editor .cm-content");
  await page.keyboard.press("Control+End");
}

/** The text of the main editor as its lines show it, joined by "\n". */
export const editorText = (page: Page) =>
  // The lines hide their markup away from the cursor, so the text is read from the editor's state, found from
  // its element the way the editor library's own EditorView.findFromDOM does.
  page.evaluate(() => (document.querySelector("#editor .cm-content") as unknown as { cmTile: { root: { view: { state: { doc: { toString(): string } } } } } }).cmTile.root.view.state.doc.toString());

/** Picks a note for the split pane through its picker, filtered by `filter`. */
export async function openInSplit(page: Page, filter: string, title: string): Promise<void> {
  await runCommand(page, "Split editor: open note on the right");
  await page.locator("#sp-q").waitFor();
  await page.keyboard.type(filter);
  await page.locator(".sp-row", { has: page.locator(".sp-title", { hasText: title }) }).click();
}

/** Types at the end of the split editor's text. */
export async function typeInSplit(page: Page, typed: string): Promise<void> {
  await page.click("#editor2 .cm-content");
  await page.keyboard.press("Control+End");
  await page.keyboard.type(typed);
}

/** Whether the split editor's head shows its note as modified. */
export const splitModified = (page: Page) => hidden(page, "#splitDot").then((isHidden) => !isHidden);

/** Runs a palette command by its title, as a user would: Ctrl+Shift+P, the title, Enter. */
export async function runCommand(page: Page, title: string): Promise<void> {
  await page.keyboard.press("Control+Shift+P");
  await page.keyboard.type(title);
  await expect.poll(() => text(page, ".pal-item.sel .pal-main")).toBe(title);
  await page.keyboard.press("Enter");
}

/** Answers the password prompt: the password (twice when a new one is set), then Enter. */
export async function answerPassword(page: Page, password: string, confirmation?: string): Promise<void> {
  await page.locator(".pass-in").waitFor();
  await page.fill(".pass-in", password);
  if (confirmation !== undefined) {
    await page.fill(".pass-in2", confirmation);
  }
  await page.press(".pass-in", "Enter");
}
