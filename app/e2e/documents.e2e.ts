// Notes in the editor against the real back end: opening from the list,
// saving to disk, tabs, the unsaved-changes question, the encrypted vault.

import { chmodSync, existsSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page, Request } from "playwright-core";
import { describe } from "vitest";
import { startBridge } from "./bridge";
import { expect, test } from "./fixtures";
import {
  card,
  dirtyTabs,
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
import { unprivilegedBridge } from "./unprivileged";


/** The save_document requests the page sends, as parsed bodies. */
function saveRequests(page: Page): { cmd: string; args: { path: string; original: string; edits: unknown[] } }[] {
  const seen: ReturnType<typeof saveRequests> = [];
  page.on("request", (request: Request) => {
    const body = request.url().endsWith("/invoke") ? request.postData() : null;
    if (body?.includes('"save_document"')) {
      seen.push(JSON.parse(body));
    }
  });
  return seen;
}

const tabTitles = (page: Page) => page.locator("#tabbar .tab .tab-t").allTextContents();
const activeTab = (page: Page) => text(page, "#tabbar .tab.active .tab-t");

const NOTES = {
  "plain.md": "# Plain\n\nSome text.\n",
  "emoji.md": "# Émoji 😀\n\ncafe\u0301 👩🏽‍🚀 and 中文\n",
  "crlf.md": "# Line ends\r\n\r\nline one\r\nline two\r\n",
  "sub/deep.md": "# Deep\n",
};

describe("saving", () => {
  test.scoped({ notes: NOTES });

  for (const [file, title, typed, keys, written] of [
    ["plain.md", "Plain", "More", [], "More"],
    ["emoji.md", "Émoji 😀", "🎵 e\u0301 ok", [], "🎵 e\u0301 ok"],
    ["crlf.md", "Line ends", "line three", ["Enter"], "line three\r\n"],
  ] as const) {
    test(`an edit of ${file} reaches the disk exactly, as one small replacement`, async ({ page, bridge, workspace }) => {
      const sent = saveRequests(page);
      await openFolder(page, bridge, workspace);
      await openCard(page, title, file);
      const before = NOTES[file];
      await toEnd(page);
      await page.keyboard.type(typed);
      for (const key of keys) await page.keyboard.press(key);
      expect(await dirtyTabs(page)).toEqual([title]);

      await page.keyboard.press("Control+S");
      await expect.poll(() => text(page, "#status")).toBe("saved");
      expect(readFileSync(join(workspace, file), "utf8")).toBe(before + written);
      expect(await dirtyTabs(page)).toEqual([]);
      expect(sent).toHaveLength(1);
      expect(sent[0]!.args).toEqual({
        path: join(workspace, file),
        original: before,
        edits: [{ start: Buffer.byteLength(before), end: Buffer.byteLength(before), replacement: written }],
      });

      // Saved again unchanged: nothing to replace, the file keeps the text.
      await page.click("#save");
      await expect.poll(() => text(page, "#status")).toBe("no changes");
      expect(sent[1]!.args.edits).toEqual([]);
      expect(readFileSync(join(workspace, file), "utf8")).toBe(before + written);
    });
  }

  test("a failed save keeps the text and the mark and says why", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await openCard(page, "Deep", "deep.md");
    await toEnd(page);
    await page.keyboard.type("unsaved words");
    rmSync(join(workspace, "sub"), { recursive: true });
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#modalTitle")).toBe("No longer on disk");
    await page.click("[data-choice=overwrite]");
    await expect.poll(() => text(page, "#status")).toMatch(/^save error: ./);
    expect(await dirtyTabs(page)).toEqual(["Deep"]);
    expect(await editorText(page)).toBe("# Deep\nunsaved words");
  });

  test("without a note, saving asks for one", async ({ page }) => {
    await page.click("#save");
    expect(await text(page, "#status")).toBe("open a file first");
  });
});

describe("read-only notes", () => {
  test.scoped({ notes: { "locked.md": "# Locked\n" } });

  test("a note its user may not write is not replaced; the text and the mark stay and the status says why", async ({
    browser,
    workspace,
    skip,
  }) => {
    chmodSync(join(workspace, "locked.md"), 0o444);
    const unprivileged = unprivilegedBridge(workspace);
    if ("skip" in unprivileged) return skip(unprivileged.skip);
    const { bridge, child } = await startBridge(workspace, [], unprivileged.executable);
    const page = await browser.newPage();
    try {
      await page.goto(bridge.url);
      await page.locator("html[data-started]").waitFor();
      await openFolder(page, bridge, workspace);
      await openCard(page, "Locked", "locked.md");
      await toEnd(page);
      await page.keyboard.type("unsaved words");
      await page.keyboard.press("Control+S");
      await expect.poll(() => text(page, "#status")).toBe("save error: Permission denied (os error 13)");
      expect(await dirtyTabs(page)).toEqual(["Locked"]);
      expect(await editorText(page)).toBe("# Locked\nunsaved words");
      expect(readFileSync(join(workspace, "locked.md"), "utf8")).toBe("# Locked\n");
      expect(readdirSync(workspace)).toEqual(["locked.md"]);
    } finally {
      await page.close();
      child.kill("SIGTERM");
    }
  });
});

describe("line breaks of a note that mixes them", () => {
  const MIXED = "---\r\ntitle: Mixed\r\n---\r\n# Mixed\r\n\r\nan LF-only line\nsome word here\r\nold mac line\rlast\r\n";
  test.scoped({ notes: { "mixed.md": MIXED } });

  test("are kept: no edit is no change, Bold changes only the word, Undo then Save gives the bytes back", async ({ page, bridge, workspace }) => {
    const file = join(workspace, "mixed.md");
    const sent = saveRequests(page);
    await openFolder(page, bridge, workspace);
    await openCard(page, "Mixed", "mixed.md");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("no changes");
    expect(sent[0]!.args).toEqual({ path: file, original: MIXED, edits: [] });
    expect(readFileSync(file, "utf8")).toBe(MIXED);

    // Bold on "word": one replacement of those four bytes.
    await page.evaluate(() => {
      const view = (document.querySelector("#editor .cm-content") as unknown as { cmTile: { root: { view: { state: { doc: { toString(): string } }; dispatch(spec: unknown): void; focus(): void } } } }).cmTile.root.view;
      const at = view.state.doc.toString().indexOf("word");
      view.dispatch({ selection: { anchor: at, head: at + 4 } });
      view.focus();
    });
    await page.click(".fmtbtn[data-wrap='**']");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    const at = Buffer.byteLength(MIXED.slice(0, MIXED.indexOf("word")));
    expect(sent[1]!.args.edits).toEqual([{ start: at, end: at + 4, replacement: "**word**" }]);
    expect(readFileSync(file, "utf8")).toBe(MIXED.replace("word", "**word**"));

    await page.keyboard.press("Control+Z");
    expect(await dirtyTabs(page)).toEqual(["Mixed"]);
    await page.keyboard.press("Control+S");
    await expect.poll(() => readFileSync(file, "utf8")).toBe(MIXED);
    expect(sent[2]!.args.edits).toEqual([{ start: at, end: at + 8, replacement: "word" }]);
  });
});

describe("a note changed on disk by another program", () => {
  const NOTE = "# Shared\n\nwritten here\n";
  const OUTSIDE = "# Shared\n\nwritten by another program\n";
  test.scoped({ notes: { "over.md": NOTE, "reload.md": NOTE, "cancel.md": NOTE } });

  test("is never written over unasked: overwrite, reload or cancel, each as said", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    for (const [answer, expectedFile, expectedEditor, status, dirty] of [
      ["overwrite", `${NOTE}my words`, `${NOTE}my words`, "saved", []],
      ["reload", OUTSIDE, OUTSIDE, "reloaded reload.md from disk", []],
      ["cancel", OUTSIDE, `${NOTE}my words`, "“cancel.md” was not written: it changed on disk", ["cancel"]],
    ] as const) {
      const name = answer === "overwrite" ? "over" : answer;
      const file = join(workspace, `${name}.md`);
      await page.evaluate(() => {
        document.getElementById("status")!.textContent = "";
      });
      await page.locator(`#nlList .ncard[data-path$="/${name}.md"]`).click();
      await expect.poll(() => text(page, "#status")).toBe(`opened ${name}.md`);
      await toEnd(page);
      await page.keyboard.type("my words");
      writeFileSync(file, OUTSIDE);

      await page.keyboard.press("Control+S");
      await expect.poll(() => hidden(page, "#modal")).toBe(false);
      expect(await text(page, "#modalTitle")).toBe("Changed on disk");
      expect(await text(page, "#modalBody .choice-text")).toBe(
        `“${name}.md” was changed on disk by another program after it was opened or last saved here. Overwrite it with the text here, or reload it from disk and drop the changes made here?`,
      );
      expect(await page.locator("#modalBody .choice-btn").allTextContents()).toEqual(["Overwrite", "Reload", "Cancel"]);
      // Enter writes nothing: the answer that loses nothing has the focus.
      expect(await page.evaluate(() => (document.activeElement as HTMLElement).dataset.choice)).toBe("cancel");
      await page.click(`[data-choice=${answer}]`);
      await expect.poll(() => text(page, "#status")).toBe(status);
      expect(readFileSync(file, "utf8")).toBe(expectedFile);
      expect(await editorText(page)).toBe(expectedEditor);
      expect(await dirtyTabs(page)).toEqual(dirty.map(() => "Shared"));
    }
  });

  test("written over with no edit here says it saved: after another program's change, and where it was deleted", async ({ page, bridge, workspace }) => {
    const file = join(workspace, "over.md");
    await openFolder(page, bridge, workspace);
    await page.locator('#nlList .ncard[data-path$="/over.md"]').click();
    await expect.poll(() => text(page, "#status")).toBe("opened over.md");
    for (const [change, title] of [
      [() => writeFileSync(file, OUTSIDE), "Changed on disk"],
      [() => rmSync(file), "No longer on disk"],
    ] as const) {
      change();
      await page.click("#editor .cm-content");
      await page.keyboard.press("Control+S");
      await expect.poll(() => text(page, "#modalTitle")).toBe(title);
      await page.evaluate(() => {
        document.getElementById("status")!.textContent = "";
      });
      await page.click("[data-choice=overwrite]");
      await expect.poll(() => text(page, "#status")).toBe("saved");
      expect(readFileSync(file, "utf8")).toBe(NOTE);
    }
  });

  test("that deleted it asks before writing it again", async ({ page, bridge, workspace }) => {
    const file = join(workspace, "over.md");
    await openFolder(page, bridge, workspace);
    await page.locator('#nlList .ncard[data-path$="/over.md"]').click();
    await expect.poll(() => text(page, "#status")).toBe("opened over.md");
    await toEnd(page);
    await page.keyboard.type("kept");
    rmSync(file);
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#modalTitle")).toBe("No longer on disk");
    expect(await page.locator("#modalBody .choice-btn").allTextContents()).toEqual(["Save again", "Cancel"]);
    await page.click("[data-choice=cancel]");
    await expect.poll(() => text(page, "#status")).toBe("“over.md” was not written: it is no longer on disk");
    expect(existsSync(file)).toBe(false);
    expect(await dirtyTabs(page)).toEqual(["Shared"]);
    await page.keyboard.press("Control+S");
    await page.click("[data-choice=overwrite]");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    expect(readFileSync(file, "utf8")).toBe(`${NOTE}kept`);
  });
});

describe("the editor with no note open", () => {
  test.scoped({ notes: { "a.md": "# Alpha\n" } });

  test("takes no text from keys, paste, drop, the format bar, plugins or the assistant, and says how to open a note", async ({ page, bridge, workspace }) => {
    expect(await text(page, "#editor .cm-placeholder")).toBe(
      "No note open. Choose one in the note list, open a file (Ctrl+⇧O) or a folder (Ctrl+O), or start a new note (Ctrl+N).",
    );
    await page.click("#editor .cm-content");
    await page.keyboard.type("lost words");
    await page.evaluate(() => {
      const content = document.querySelector("#editor .cm-content")!;
      const box = content.getBoundingClientRect();
      const at = { clientX: box.left + 20, clientY: box.top + 10, bubbles: true, cancelable: true };
      for (const type of ["paste", "drop"]) {
        const data = new DataTransfer();
        data.setData("text/plain", `${type}d text`);
        const event = type === "paste" ? new ClipboardEvent("paste", { clipboardData: data, ...at }) : new DragEvent("drop", { dataTransfer: data, ...at });
        content.dispatchEvent(event);
      }
    });
    expect(await editorText(page)).toBe("");
    await page.click(".fmtbtn[data-wrap='**']");
    expect(await text(page, "#status")).toBe("open a file first");
    expect(await editorText(page)).toBe("");
    // A plugin's insertAtCursor (a studio starter) and the assistant's actions.
    await page.evaluate(() => {
      document.getElementById("status")!.textContent = "";
    });
    await runCommand(page, "Carnatic: insert Sarali Varisai");
    await expect.poll(() => text(page, "#status")).toBe("open a file first");
    await runCommand(page, "AI: continue writing");
    await expect.poll(() => text(page, "#status")).toBe("Open a note first.");
    expect(await editorText(page)).toBe("");

    // A note opened takes text; its tab closed, the editor takes none again.
    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "a.md");
    expect(await page.locator("#editor .cm-placeholder").count()).toBe(0);
    await toEnd(page);
    await page.keyboard.type("typed");
    expect(await editorText(page)).toBe("# Alpha\ntyped");
    await page.click("#tabbar .tab-x");
    await page.click("[data-choice=discard]");
    await expect.poll(() => hidden(page, "#tabbar")).toBe(true);
    await page.click("#editor .cm-content");
    await page.keyboard.type("more lost words");
    expect(await editorText(page)).toBe("");
    expect(await page.locator("#editor .cm-placeholder").count()).toBe(1);
  });
});

describe("tabs", () => {
  test.scoped({ notes: { "a.md": "# Alpha\n", "b.md": "# Beta\n", "c.md": "# Gamma\n" } });

  test("each note gets one tab; Ctrl+digit switches and the close box and middle click close", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    expect(await hidden(page, "#tabbar")).toBe(true);
    await openCard(page, "Alpha", "a.md");
    await openCard(page, "Beta", "b.md");
    await openCard(page, "Gamma", "c.md");
    await openCard(page, "Alpha", "a.md");
    expect(await tabTitles(page)).toEqual(["Alpha", "Beta", "Gamma"]);
    expect(await activeTab(page)).toBe("Alpha");
    expect(await page.locator("#tabbar .tab").first().getAttribute("title")).toBe("Alpha  (Ctrl+1)");

    await page.keyboard.press("Control+3");
    await expect.poll(() => activeTab(page)).toBe("Gamma");
    expect(await editorText(page)).toBe("# Gamma\n");
    // No fourth tab: the key passes on.
    const passed = await page.evaluate(() => {
      const event = new KeyboardEvent("keydown", { key: "4", ctrlKey: true, cancelable: true, bubbles: true });
      window.dispatchEvent(event);
      return !event.defaultPrevented;
    });
    expect(passed).toBe(true);

    // Closing the current middle tab opens the one to its right; the last, the one to its left.
    await page.click("#tabbar .tab:nth-child(2)");
    await expect.poll(() => activeTab(page)).toBe("Beta");
    await page.click("#tabbar .tab.active .tab-x");
    await expect.poll(() => tabTitles(page)).toEqual(["Alpha", "Gamma"]);
    await expect.poll(() => activeTab(page)).toBe("Gamma");
    await page.locator("#tabbar .tab", { hasText: "Alpha" }).click({ button: "middle" });
    await expect.poll(() => tabTitles(page)).toEqual(["Gamma"]);
    expect(await activeTab(page)).toBe("Gamma");
    await page.click("#tabbar .tab-x");
    await expect.poll(() => hidden(page, "#tabbar")).toBe(true);
    expect(await editorText(page)).toBe("");
    expect(await text(page, "#pathbarText")).toBe(`${workspace}  · no file open`);
  });

  test("unsaved changes are never dropped without a question", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "a.md");
    await openCard(page, "Beta", "b.md");
    await toEnd(page);
    await page.keyboard.type("edited");
    expect(await dirtyTabs(page)).toEqual(["Beta"]);

    // Cancel: the note stays with its changes.
    await page.keyboard.press("Control+1");
    await expect.poll(() => text(page, "#modalTitle")).toBe("Unsaved changes");
    await page.click("[data-choice=cancel]");
    expect(await activeTab(page)).toBe("Beta");
    expect(await editorText(page)).toBe("# Beta\nedited");
    // Escape counts as cancel too.
    await card(page, "Gamma").click();
    await expect.poll(() => hidden(page, "#modal")).toBe(false);
    await page.keyboard.press("Escape");
    expect(await activeTab(page)).toBe("Beta");

    // Save: written first, then the other note opens.
    await page.keyboard.press("Control+1");
    await page.click("[data-choice=save]");
    await expect.poll(() => activeTab(page)).toBe("Alpha");
    expect(readFileSync(join(workspace, "b.md"), "utf8")).toBe("# Beta\nedited");
    expect(await dirtyTabs(page)).toEqual([]);

    // Discard: the file keeps its text and the note reopens without the edit.
    await toEnd(page);
    await page.keyboard.type("thrown away");
    await page.click("#tabbar .tab.active .tab-x");
    await page.click("[data-choice=discard]");
    await expect.poll(() => tabTitles(page)).toEqual(["Beta"]);
    expect(readFileSync(join(workspace, "a.md"), "utf8")).toBe("# Alpha\n");
    await openCard(page, "Alpha", "a.md");
    expect(await editorText(page)).toBe("# Alpha\n");

    // Opening another folder asks too; cancelled, the folder stays.
    await toEnd(page);
    await page.keyboard.type("more");
    await bridge.hook("dialog", { kind: "open", answer: join(workspace, "nowhere") });
    await page.click("#openFolderBtn");
    await expect.poll(() => text(page, "#modalTitle")).toBe("Unsaved changes");
    await page.click("[data-choice=cancel]");
    expect(await text(page, "#pathbarText")).toBe(join(workspace, "a.md"));
    expect(await dirtyTabs(page)).toEqual(["Alpha"]);
  });

  test("a note typed back to its saved text is not modified, in either editor", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "a.md");
    await toEnd(page);
    await page.keyboard.type("x");
    expect(await dirtyTabs(page)).toEqual(["Alpha"]);
    await page.keyboard.press("Backspace");
    expect(await dirtyTabs(page)).toEqual([]);
    // Saved with the letter: the saved text is the one to come back to.
    await page.keyboard.type("x");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    await page.keyboard.press("Backspace");
    expect(await dirtyTabs(page)).toEqual(["Alpha"]);
    await page.keyboard.type("x");
    expect(await dirtyTabs(page)).toEqual([]);
    // Leaving the note asks nothing.
    await card(page, "Beta").click();
    await expect.poll(() => text(page, "#status")).toBe("opened b.md");
    expect(await hidden(page, "#modal")).toBe(true);

    await openInSplit(page, "gamma", "Gamma");
    await typeInSplit(page, "y");
    expect(await splitModified(page)).toBe(true);
    await page.keyboard.press("Backspace");
    expect(await splitModified(page)).toBe(false);
    await page.click("#splitClose");
    await expect.poll(() => hidden(page, "#splitCol")).toBe(true);
    expect(await hidden(page, "#modal")).toBe(true);
  });

  test("undo never brings back the text of the note shown before", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "a.md");
    await toEnd(page);
    await page.keyboard.type("x");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    await openCard(page, "Beta", "b.md");
    await page.click("#editor .cm-content");
    await page.keyboard.press("Control+Z");
    expect(await editorText(page)).toBe("# Beta\n");
    expect(await dirtyTabs(page)).toEqual([]);
  });
});

describe("opening folders", () => {
  test.scoped({ notes: { "first/one.md": "# One\n", "second/two.md": "# Two\n", "second/three.md": "# Three\n" } });

  test("a folder opened while a slower listing of another runs never shows the other's notes", async ({ page, bridge, workspace }) => {
    let delayed = false;
    await page.route("**/invoke", async (route) => {
      const body = route.request().postData() ?? "";
      if (!delayed && body.includes('"list_vault"') && body.includes(join(workspace, "first"))) {
        delayed = true;
        await new Promise((resolve) => setTimeout(resolve, 1500));
      }
      await route.continue();
    });
    await bridge.hook("dialog", { kind: "open", answer: join(workspace, "first") });
    await page.click("#openFolderBtn");
    await expect.poll(() => delayed).toBe(true);
    await openFolder(page, bridge, join(workspace, "second"));
    expect(await text(page, "#status")).toBe("vault: 2 files");
    await page.waitForTimeout(2000);
    expect(await text(page, "#status")).toBe("vault: 2 files");
    expect(await page.locator("#nlList .ncard .t").allTextContents()).toEqual(expect.arrayContaining(["Two", "Three"]));
    expect(await page.locator("#nlList .ncard").count()).toBe(2);
    expect(await text(page, "#pathbarText")).toBe(`${join(workspace, "second")}  · no file open`);
  });

  test("a note from the file dialog opens outside the folder, titled by its name", async ({ page, bridge, workspace }) => {
    writeFileSync(join(workspace, "Loose Note.md"), "loose\n");
    await bridge.hook("dialog", { kind: "open", answer: join(workspace, "Loose Note.md") });
    await page.click("#openFileBtn");
    await expect.poll(() => text(page, "#status")).toBe("opened Loose Note.md");
    expect(await tabTitles(page)).toEqual(["Loose Note"]);
  });
});

describe("protected notes and the encrypted vault", () => {
  test.scoped({ notes: { "plain.md": "# Plain\n", "secret.md": "# Secret\n" } });

  test("vault notes are listed, opened and saved through the vault; a protected note is marked", async ({ page, bridge, workspace, ipc }) => {
    expect((await ipc.invoke("vault_create", { root: workspace, passphrase: "correct horse battery" })).ok).toBe(true);
    expect((await ipc.invoke("vault_save", { rel: "diary/day.md", content: "# Day one\n\nDear diary.\n" })).ok).toBe(true);
    expect((await ipc.invoke("note_protect", { path: join(workspace, "secret.md"), password: "a password" })).ok).toBe(true);

    await openFolder(page, bridge, workspace);
    expect(await text(page, "#status")).toBe("vault: 3 files");
    const vaultCard = card(page, "Day one");
    expect(await vaultCard.locator(".enc").getAttribute("title")).toBe("Encrypted at rest");
    expect(await vaultCard.locator(".dir").textContent()).toBe("diary");
    expect(await page.locator(".ncard .enc").count()).toBe(2);

    await openCard(page, "Day one", "day.md");
    expect(await editorText(page)).toBe("# Day one\n\nDear diary.\n");
    expect(await tabTitles(page)).toEqual(["🔒 Day one"]);
    expect(await text(page, "#pathbarText")).toBe("diary/day.md  · encrypted");
    await toEnd(page);
    await page.keyboard.type("Secret words.");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    expect(await ipc.invoke("vault_load", { rel: "diary/day.md" })).toEqual({ ok: true, value: "# Day one\n\nDear diary.\nSecret words." });

    // The protected note asks for its password; cancelled, the editor keeps its note.
    await page.locator(".ncard", { has: page.locator(".enc") }).filter({ hasNot: page.locator(".dir", { hasText: "diary" }) }).click();
    await page.locator(".pass-in").waitFor();
    await page.keyboard.press("Escape");
    await expect.poll(() => text(page, "#status")).toBe("open cancelled");
    expect(await tabTitles(page)).toEqual(["🔒 Day one"]);
  });
});
