// The split editor and new notes against the real back end: two notes side
// by side with their own saves, one note in both editors, a protected note
// in the split, and new notes made through the save dialog.

import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page, Request } from "playwright-core";
import { describe } from "vitest";
import { openedEnvelope } from "./back-end";
import { expect, test } from "./fixtures";
import {
  answerPassword,
  card,
  editorText,
  hidden,
  openCard,
  openFolder,
  openInSplit,
  runCommand,
  splitModified,
  text,
  toEnd,
  typeInSplit,
} from "./notes";

const splitText = (page: Page) => page.locator("#editor2 .cm-line").allTextContents().then((lines) => lines.join("\n"));
const focusInSplit = (page: Page) => page.evaluate(() => document.getElementById("splitCol")!.contains(document.activeElement));

/** The commands the page sends, by name, in order, with their arguments. */
function requestsOf(page: Page): { cmd: string; args: Record<string, unknown> }[] {
  const sent: { cmd: string; args: Record<string, unknown> }[] = [];
  page.on("request", (request: Request) => {
    const body = request.url().endsWith("/invoke") ? request.postData() : null;
    if (body) {
      sent.push(JSON.parse(body));
    }
  });
  return sent;
}

const NOTES = { "a.md": "# Alpha\n\nfirst\n", "b.md": "# Beta\n\nsecond\n", "c.md": "# Gamma\n" };

describe("the split editor", () => {
  test.scoped({ notes: NOTES });

  test("shows a second note beside the first, each saved on its own", async ({ page, bridge, workspace }) => {
    await runCommand(page, "Split editor: open note on the right");
    expect(await text(page, "#status")).toBe("open a folder first");
    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "a.md");
    expect(await hidden(page, "#splitCol")).toBe(true);
    await page.click("#previewBtn");
    expect(await hidden(page, "#preview")).toBe(false);

    await runCommand(page, "Split editor: open note on the right");
    expect(await text(page, "#modalTitle")).toBe("Open in split (right pane)");
    expect(await page.getAttribute("#sp-q", "placeholder")).toBe("filter notes…");
    expect(await page.locator(".sp-row .sp-title").allTextContents()).toEqual(["Alpha", "Beta", "Gamma"]);
    await page.keyboard.type("C.MD");
    expect(await page.locator(".sp-row").allTextContents()).toEqual(["Gamma c.md"]);
    await page.fill("#sp-q", "beta");
    await page.locator(".sp-row").click();
    await expect.poll(() => splitText(page)).toBe("# Beta\n\nsecond\n");
    // The preview makes way; the split takes the focus.
    expect(await hidden(page, "#preview")).toBe(true);
    expect(await hidden(page, "#editorCol")).toBe(false);
    expect(await hidden(page, "#modal")).toBe(true);
    expect(await text(page, "#splitName")).toBe("b.md");
    expect(await focusInSplit(page)).toBe(true);
    expect(await splitModified(page)).toBe(false);
    expect(await page.getAttribute("#splitSave", "title")).toBe("Save (Ctrl+S when focused here)");

    await typeInSplit(page, "more");
    expect(await splitModified(page)).toBe(true);
    expect(await page.locator("#tabbar .tab-dot").count()).toBe(0);
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved (split)");
    expect(readFileSync(join(workspace, "b.md"), "utf8")).toBe("# Beta\n\nsecond\nmore");
    expect(await splitModified(page)).toBe(false);
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("no changes");

    // The toolbar's Save is the main editor's, wherever the focus is.
    await toEnd(page);
    await page.keyboard.type("main words");
    await typeInSplit(page, " split words");
    await page.click("#save");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    expect(readFileSync(join(workspace, "a.md"), "utf8")).toBe("# Alpha\n\nfirst\nmain words");
    expect(readFileSync(join(workspace, "b.md"), "utf8")).toBe("# Beta\n\nsecond\nmore");
    await page.click("#splitSave");
    await expect.poll(() => text(page, "#status")).toBe("saved (split)");
    expect(readFileSync(join(workspace, "b.md"), "utf8")).toBe("# Beta\n\nsecond\nmore split words");

    // The main editor's note is not opened on the right.
    await openInSplit(page, "alpha", "Alpha");
    await expect.poll(() => text(page, "#status")).toBe("That note is already open in the main editor");
    expect(await text(page, "#splitName")).toBe("b.md");

    // Closing asks about unsaved words first; the pane goes and the main editor takes the focus.
    await typeInSplit(page, "!");
    await page.click("#splitClose");
    await page.click("[data-choice=cancel]");
    expect(await hidden(page, "#splitCol")).toBe(false);
    await page.click("#splitClose");
    await page.click("[data-choice=discard]");
    await expect.poll(() => hidden(page, "#splitCol")).toBe(true);
    expect(await page.evaluate(() => document.getElementById("editor")!.contains(document.activeElement))).toBe(true);
    expect(readFileSync(join(workspace, "b.md"), "utf8")).toBe("# Beta\n\nsecond\nmore split words");
    // With the pane closed, the preview no longer brings it back.
    await page.click("#previewBtn");
    await page.click("#previewBtn");
    expect(await hidden(page, "#splitCol")).toBe(true);
  });

  test("one note in both editors: each save carries the other editor over, and overlapping changes ask", async ({ page, bridge, workspace }) => {
    const file = join(workspace, "b.md");
    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "a.md");
    await openInSplit(page, "beta", "Beta");
    await expect.poll(() => splitText(page)).toBe("# Beta\n\nsecond\n");
    // The main editor may open the split's note.
    await openCard(page, "Beta", "b.md");

    // Changes in two places: a save of either keeps the other's.
    await typeInSplit(page, "split end");
    await page.click("#editor .cm-content");
    await page.keyboard.press("Control+Home");
    await page.keyboard.press("End");
    await page.keyboard.type(" main");
    await page.click("#save");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    expect(readFileSync(file, "utf8")).toBe("# Beta main\n\nsecond\n");
    expect(await splitText(page)).toBe("# Beta main\n\nsecond\nsplit end");
    expect(await splitModified(page)).toBe(true);
    await page.click("#splitSave");
    await expect.poll(() => text(page, "#status")).toBe("saved (split)");
    expect(readFileSync(file, "utf8")).toBe("# Beta main\n\nsecond\nsplit end");
    // The main editor had nothing unsaved: it shows what was written, still unmodified.
    expect(await editorText(page)).toBe("# Beta main\n\nsecond\nsplit end");
    expect(await page.locator("#tabbar .tab-dot").count()).toBe(0);

    // Changes at the same place: the second save asks before writing over the first.
    await toEnd(page);
    await page.keyboard.type(" from main");
    await typeInSplit(page, " from split");
    await page.click("#splitSave");
    await expect.poll(() => text(page, "#status")).toBe("saved (split)");
    expect(await editorText(page)).toBe("# Beta main\n\nsecond\nsplit end from main");
    await page.click("#save");
    expect(await text(page, "#modalTitle")).toBe("The note changed");
    await page.click("[data-choice=cancel]");
    expect(readFileSync(file, "utf8")).toBe("# Beta main\n\nsecond\nsplit end from split");
    await page.click("#save");
    await page.click("[data-choice=over]");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    expect(readFileSync(file, "utf8")).toBe("# Beta main\n\nsecond\nsplit end from main");
    expect(await splitText(page)).toBe("# Beta main\n\nsecond\nsplit end from main");
    expect(await splitModified(page)).toBe(false);
  });
});

describe("the split editor's note changed on disk by another program", () => {
  const titles = { overwrite: "Over", reload: "Reload", cancel: "Cancel" } as const;
  const note = (title: string) => `# ${title}\n\nwritten here\n`;
  const outside = (title: string) => `# ${title}\n\nwritten by another program\n`;
  test.scoped({
    notes: { "main.md": "# Main\n", "over.md": note("Over"), "reload.md": note("Reload"), "cancel.md": note("Cancel") },
  });

  test("is never written over unasked: overwrite, reload or cancel, each as said", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await openCard(page, "Main", "main.md");
    for (const [answer, status, dirty] of [
      ["overwrite", "saved (split)", false],
      ["reload", "reloaded reload.md from disk", false],
      ["cancel", "“cancel.md” was not written: it changed on disk", true],
    ] as const) {
      const title = titles[answer];
      const name = `${title.toLowerCase()}.md`;
      const file = join(workspace, name);
      await openInSplit(page, title.toLowerCase(), title);
      await expect.poll(() => splitText(page)).toBe(note(title));
      await typeInSplit(page, "split words");
      writeFileSync(file, outside(title));

      await page.keyboard.press("Control+S");
      await expect.poll(() => hidden(page, "#modal")).toBe(false);
      expect(await text(page, "#modalTitle")).toBe("Changed on disk");
      expect(await page.locator("#modalBody .choice-btn").allTextContents()).toEqual(["Overwrite", "Reload", "Cancel"]);
      await page.click(`[data-choice=${answer}]`);
      await expect.poll(() => text(page, "#status")).toBe(status);
      const mine = `${note(title)}split words`;
      expect(readFileSync(file, "utf8")).toBe(answer === "overwrite" ? mine : outside(title));
      expect(await splitText(page)).toBe(answer === "reload" ? outside(title) : mine);
      expect(await splitModified(page)).toBe(dirty);
    }
    expect(readFileSync(join(workspace, "main.md"), "utf8")).toBe("# Main\n");
  });
});

describe("a note with mixed line breaks in the split", () => {
  const MIXED = "# Mixed\r\n\r\nan LF-only line\nsome word here\r\nold mac line\rlast\r\n";
  test.scoped({ notes: { "main.md": "# Main\n", "mixed.md": MIXED } });

  test("is saved with no change, then with only what was typed", async ({ page, bridge, workspace }) => {
    const file = join(workspace, "mixed.md");
    const sent = requestsOf(page);
    const saves = () => sent.filter((request) => request.cmd === "save_document").map((request) => request.args);
    await openFolder(page, bridge, workspace);
    await openCard(page, "Main", "main.md");
    await openInSplit(page, "mixed", "Mixed");
    await expect.poll(() => text(page, "#splitName")).toBe("mixed.md");
    await page.click("#editor2 .cm-content");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("no changes");
    expect(saves()).toEqual([{ path: file, original: MIXED, edits: [] }]);
    expect(readFileSync(file, "utf8")).toBe(MIXED);

    await typeInSplit(page, "!");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved (split)");
    const end = Buffer.byteLength(MIXED);
    expect(saves()[1]!.edits).toEqual([{ start: end, end, replacement: "!" }]);
    expect(readFileSync(file, "utf8")).toBe(`${MIXED}!`);
  });
});

describe("a note opened again over its own unsaved changes", () => {
  test.scoped({ notes: NOTES });

  test("shows what the question saved, in either editor", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "a.md");
    await toEnd(page);
    await page.keyboard.type("saved by the question");
    await card(page, "Alpha").click();
    await page.click("[data-choice=save]");
    // The status read "opened a.md" before the question too: wait for the write itself.
    await expect.poll(() => readFileSync(join(workspace, "a.md"), "utf8")).toBe("# Alpha\n\nfirst\nsaved by the question");
    await expect.poll(() => text(page, "#status")).toBe("opened a.md");
    expect(await editorText(page)).toBe("# Alpha\n\nfirst\nsaved by the question");

    await openInSplit(page, "beta", "Beta");
    // Typing starts once the split shows the note, as a user sees it before typing.
    await expect.poll(() => splitText(page)).toBe("# Beta\n\nsecond\n");
    await typeInSplit(page, "split words");
    await expect.poll(() => splitModified(page)).toBe(true);
    await openInSplit(page, "beta", "Beta");
    await page.click("[data-choice=save]");
    await expect.poll(() => splitModified(page)).toBe(false);
    await expect.poll(() => splitText(page)).toBe("# Beta\n\nsecond\nsplit words");
    expect(readFileSync(join(workspace, "b.md"), "utf8")).toBe("# Beta\n\nsecond\nsplit words");
  });
});

describe("a protected note in the split", () => {
  test.scoped({ notes: { "secret.md": "# Secret\n", "other.md": "# Other\n" } });

  test("asks for its password, saves encrypted, and is locked once it is open nowhere", async ({ page, bridge, workspace, ipc }) => {
    const file = join(workspace, "secret.md");
    const password = "marble-kite-41";
    expect((await ipc.invoke("note_protect", { path: file, password })).ok).toBe(true);
    expect((await ipc.invoke("note_lock", { path: file })).ok).toBe(true);
    const sent = requestsOf(page);
    const locks = () => sent.filter((request) => request.cmd === "note_lock").length;
    await openFolder(page, bridge, workspace);
    await openCard(page, "Other", "other.md");

    await openInSplit(page, "secret", "secret");
    await page.locator(".pass-in").waitFor();
    await page.keyboard.press("Escape");
    await expect.poll(() => text(page, "#status")).toBe("open cancelled");
    expect(await hidden(page, "#splitCol")).toBe(true);
    await openInSplit(page, "secret", "secret");
    await answerPassword(page, "wrong");
    await expect.poll(() => text(page, "#status")).toBe("split open error: wrong password");
    await openInSplit(page, "secret", "secret");
    await answerPassword(page, password);
    await expect.poll(() => splitText(page)).toBe("# Secret\n");
    await typeInSplit(page, "kept sealed");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved (encrypted, split)");
    expect(readFileSync(file, "utf8").startsWith("ORLUMI-ENC:v3n:")).toBe(true);
    expect(await openedEnvelope(file, password)).toBe("# Secret\nkept sealed");

    // The main editor opens it too, without a question and with its text.
    await card(page, "Secret").click();
    await expect.poll(() => text(page, "#status")).toBe("opened secret.md");
    expect(await editorText(page)).toBe("# Secret\nkept sealed");
    // Its last tab closed while the split still shows it: not locked; the split closed: locked.
    await page.locator("#tabbar .tab", { hasText: "Secret" }).locator(".tab-x").click();
    await expect.poll(() => text(page, "#status")).toBe("opened other.md");
    expect(locks()).toBe(0);
    await page.click("#splitClose");
    await expect.poll(() => locks()).toBe(1);
    expect(sent.find((request) => request.cmd === "note_lock")?.args).toEqual({ path: file });
  });
});

describe("new notes", () => {
  test.scoped({ notes: NOTES });

  test("are made where the save dialog says, empty, and opened", async ({ page, bridge, workspace }) => {
    const sent = requestsOf(page);
    const saveDialogs = () => sent.filter((request) => request.cmd === "plugin:dialog|save").map((request) => request.args.options);
    // Without a folder or a note: a bare name is suggested; cancelling does nothing.
    const before = await text(page, "#status");
    await page.click("#newNote");
    await expect.poll(() => saveDialogs().length).toBe(1);
    expect(saveDialogs()[0]).toMatchObject({ filters: [{ name: "Markdown", extensions: ["md"] }] });
    expect((saveDialogs()[0] as { defaultPath: string }).defaultPath).toMatch(/^untitled-\d+\.md$/);
    expect(await text(page, "#status")).toBe(before);

    // Beside the note shown when no folder is open; the listing is not read.
    await bridge.hook("dialog", { kind: "open", answer: join(workspace, "a.md") });
    await page.click("#openFileBtn");
    await expect.poll(() => text(page, "#status")).toBe("opened a.md");
    await page.keyboard.press("Control+N");
    await expect.poll(() => saveDialogs().length).toBe(2);
    expect((saveDialogs()[1] as { defaultPath: string }).defaultPath).toMatch(new RegExp(`^${workspace}/untitled-\\d+\\.md$`));

    await openFolder(page, bridge, workspace);
    const made = join(workspace, "ideas", "first idea.md");
    await bridge.hook("dialog", { kind: "save", answer: made });
    await page.click("#newNote");
    await expect.poll(() => text(page, "#status")).toBe("created first idea.md");
    expect(readFileSync(made, "utf8")).toBe("");
    expect((saveDialogs()[2] as { defaultPath: string }).defaultPath).toMatch(new RegExp(`^${workspace}/untitled-\\d+\\.md$`));
    expect(await text(page, "#tabbar .tab.active .tab-t")).toBe("first idea");
    expect(await page.locator(".trow.tdir", { hasText: "ideas" }).count()).toBe(1);
    expect(await page.evaluate(() => document.getElementById("editor")!.contains(document.activeElement))).toBe(true);
    await page.keyboard.type("# First idea");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    expect(readFileSync(made, "utf8")).toBe("# First idea");

    // A file that cannot be written says why.
    await bridge.hook("dialog", { kind: "save", answer: join(workspace, "a.md", "inside.md") });
    await page.click("#newNote");
    await expect.poll(() => text(page, "#status")).toMatch(/^new note error: ./);
    expect(existsSync(join(workspace, "a.md", "inside.md"))).toBe(false);
  });
});
