// A metadata change of a note open in an editor with unsaved edits: the
// popover, the cards' menu and AI tagging change only the field asked, in
// the file and in the editor, where what was typed stays where it was typed
// and unsaved; the next save asks nothing and writes the editor's text with
// the change in it. A change another program made to the file is reloaded
// or asked about first, never written over unasked.

import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe, onTestFinished } from "vitest";
import { type FakeServer, startFakeOllama } from "./ai-servers";
import { expect, test } from "./fixtures";
import { card, clearStatus, dirtyTabs, editorText, hidden, openCard, openFolder, openInSplit, splitModified, text } from "./notes";

type Eol = "\n" | "\r\n";

/** The note: its front matter's lines, then its body, every line ended by `eol`. */
const note = (front: readonly string[], body: readonly string[], eol: Eol) => ["---", ...front, "---", ...body].map((line) => line + eol).join("");

const FRONT = ["tags: [a]", "status: draft", "title: Old"];
const BODY = ["# Rondo", "", "Body."];

/** Where the user types before the change: the body, an unmanaged front-matter line, or the tags or status line. */
type Edit = "body" | "title" | "tags" | "status";

const EDITED: Record<Edit, { front: string[]; body: string[] }> = {
  body: { front: FRONT, body: ["# Rondo", "", "Body. More words."] },
  title: { front: ["tags: [a]", "status: draft", "title: Old title"], body: BODY },
  tags: { front: ["tags: [a, typed]", "status: draft", "title: Old"], body: BODY },
  status: { front: ["tags: [a]", "status: drafted", "title: Old"], body: BODY },
};

/** Types the edit into the editor `selector` ("#editor" or "#editor2"). */
async function typeEdit(page: Page, selector: string, edit: Edit): Promise<void> {
  const line = { body: "Body.", title: "title: Old", tags: "tags: [a]", status: "status: draft" }[edit];
  await page.locator(`${selector} .cm-line`, { hasText: line }).click();
  await page.keyboard.press("End");
  if (edit === "tags") {
    await page.keyboard.press("ArrowLeft");
  }
  await page.keyboard.type({ body: " More words.", title: " title", tags: ", typed", status: "ed" }[edit]);
}

let ollama: FakeServer | undefined;

/** A folder to leave screenshots in for a person to look at, when set. */
const shots = process.env.ORLUMI_SCREENSHOTS;

/** Readies the fake AI service and the workspace's AI settings. */
async function withAi(workspace: string): Promise<void> {
  const server = await startFakeOllama();
  ollama = server;
  onTestFinished(() => server.close());
  mkdirSync(join(workspace, ".orlumi", "ai"), { recursive: true });
  writeFileSync(join(workspace, ".orlumi", "ai", "config.json"), JSON.stringify({ provider: "ollama", baseUrls: { ollama: server.url } }));
}

/** Runs an item of the note's card menu (`within` the menu's part that holds it). */
async function fromMenu(page: Page, label: string, within = ".ctx-menu"): Promise<void> {
  await card(page, "Rondo").scrollIntoViewIfNeeded();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await card(page, "Rondo").click({ button: "right" });
  await page.locator(`${within} .ctx-item`, { hasText: label }).first().click();
}

/** Runs `act` in the popover of the note in the main editor and waits for "metadata saved". */
async function inPopover(page: Page, act: () => Promise<void>): Promise<void> {
  await page.click("#metaBtn");
  await act();
  await expect.poll(() => text(page, "#status")).toBe("metadata saved");
  await page.click("#metaClose");
}

/** The ways of changing the note's metadata. */
const CHANGES = {
  "a status from the popover": (page: Page) => inPopover(page, () => page.locator("#metaStatus .sbtn", { hasText: "Completed" }).click()),
  "a pin from the popover": (page: Page) => inPopover(page, () => page.click("#metaPin")),
  "a tag from the popover": (page: Page) =>
    inPopover(page, async () => {
      await page.fill("#metaTagInput", "gamma");
      await page.press("#metaTagInput", "Enter");
    }),
  "a status from the card menu": async (page: Page) => {
    await fromMenu(page, "On Hold");
    await expect.poll(() => text(page, "#status")).toBe("updated 1 note");
  },
  "a favourite from the card menu": async (page: Page) => {
    await fromMenu(page, "Favourite");
    await expect.poll(() => text(page, "#status")).toBe("updated 1 note");
  },
  "a tag toggled off from the card menu": async (page: Page) => {
    await fromMenu(page, "a", ".ctx-tags");
    await expect.poll(() => text(page, "#status")).toBe("updated 1 note");
  },
  "AI tagging": async (page: Page) => {
    await fromMenu(page, "Generate tags with AI");
    (await ollama!.next()).reply("Gamma, a");
    await expect.poll(() => text(page, "#status")).toBe("AI tagged 1 note");
  },
};

interface Row {
  change: keyof typeof CHANGES;
  edit: Edit;
  eol: Eol;
  /** The split editor holds the note, not the main one. */
  split?: boolean;
  /** The front matter the editor shows after the change: what was typed, with only the field asked changed. */
  editor: string[];
  /** The front matter of the file after the change: what was saved, with the field asked changed. */
  file: string[];
}

const rows: Row[] = [
  {
    change: "a status from the popover",
    edit: "title",
    eol: "\n",
    editor: ["tags: [a]", "title: Old title", "status: completed"],
    file: ["tags: [a]", "title: Old", "status: completed"],
  },
  {
    change: "a status from the popover",
    edit: "title",
    eol: "\r\n",
    editor: ["tags: [a]", "title: Old title", "status: completed"],
    file: ["tags: [a]", "title: Old", "status: completed"],
  },
  // A tag typed into the tags line is the note's tag now: the change reads it, and writes it with the pin.
  {
    change: "a pin from the popover",
    edit: "tags",
    eol: "\n",
    editor: ["tags: [a, typed]", "status: draft", "title: Old", "pinned: true"],
    file: ["status: draft", "title: Old", "tags: [a, typed]", "pinned: true"],
  },
  {
    change: "a pin from the popover",
    edit: "tags",
    eol: "\r\n",
    editor: ["tags: [a, typed]", "status: draft", "title: Old", "pinned: true"],
    file: ["status: draft", "title: Old", "tags: [a, typed]", "pinned: true"],
  },
  {
    change: "a tag from the popover",
    edit: "body",
    eol: "\n",
    editor: ["status: draft", "title: Old", "tags: [a, gamma]"],
    file: ["status: draft", "title: Old", "tags: [a, gamma]"],
  },
  {
    change: "a status from the card menu",
    edit: "body",
    eol: "\r\n",
    editor: ["tags: [a]", "title: Old", "status: on-hold"],
    file: ["tags: [a]", "title: Old", "status: on-hold"],
  },
  {
    change: "a status from the card menu",
    edit: "tags",
    eol: "\n",
    editor: ["tags: [a, typed]", "title: Old", "status: on-hold"],
    file: ["title: Old", "tags: [a, typed]", "status: on-hold"],
  },
  {
    change: "a favourite from the card menu",
    edit: "title",
    eol: "\n",
    editor: ["tags: [a]", "status: draft", "title: Old title", "pinned: true"],
    file: ["tags: [a]", "status: draft", "title: Old", "pinned: true"],
  },
  {
    change: "a favourite from the card menu",
    edit: "status",
    eol: "\r\n",
    editor: ["tags: [a]", "status: drafted", "title: Old", "pinned: true"],
    file: ["tags: [a]", "title: Old", "status: drafted", "pinned: true"],
  },
  {
    change: "a tag toggled off from the card menu",
    edit: "title",
    eol: "\r\n",
    editor: ["status: draft", "title: Old title"],
    file: ["status: draft", "title: Old"],
  },
  {
    change: "AI tagging",
    edit: "body",
    eol: "\r\n",
    editor: ["status: draft", "title: Old", "tags: [a, gamma]"],
    file: ["status: draft", "title: Old", "tags: [a, gamma]"],
  },
  {
    change: "AI tagging",
    edit: "tags",
    eol: "\n",
    editor: ["status: draft", "title: Old", "tags: [a, typed, gamma]"],
    file: ["status: draft", "title: Old", "tags: [a, typed, gamma]"],
  },
  {
    change: "AI tagging",
    edit: "title",
    eol: "\r\n",
    editor: ["status: draft", "title: Old title", "tags: [a, gamma]"],
    file: ["status: draft", "title: Old", "tags: [a, gamma]"],
  },
  {
    change: "a status from the card menu",
    edit: "title",
    eol: "\r\n",
    split: true,
    editor: ["tags: [a]", "title: Old title", "status: on-hold"],
    file: ["tags: [a]", "title: Old", "status: on-hold"],
  },
];

const rowName = (row: Row) =>
  `${row.change} with an unsaved edit in the ${{ body: "body", title: "title line", tags: "tags line", status: "status line" }[row.edit]}, ${row.eol === "\n" ? "LF" : "CRLF"}${row.split ? ", in the split editor" : ""}`;

/** The text of the split editor, as its lines show it. */
const splitText = (page: Page) =>
  page.evaluate(() => (document.querySelector("#editor2 .cm-content") as unknown as { cmTile: { root: { view: { state: { doc: { toString(): string } } } } } }).cmTile.root.view.state.doc.toString());

describe("a metadata change of an open note", () => {
  for (const row of rows) {
    test(rowName(row), async ({ page, bridge, workspace }) => {
      const file = join(workspace, "r.md");
      const read = () => readFileSync(file, "utf8");
      writeFileSync(file, note(FRONT, BODY, row.eol));
      writeFileSync(join(workspace, "other.md"), "# Other\n");
      if (row.change === "AI tagging") {
        await withAi(workspace);
      }
      await openFolder(page, bridge, workspace);
      const selector = row.split ? "#editor2" : "#editor";
      if (row.split) {
        await openCard(page, "Other", "other.md");
        await openInSplit(page, "rondo", "Rondo");
        await expect.poll(() => text(page, "#splitName")).toBe("r.md");
      } else {
        await openCard(page, "Rondo", "r.md");
      }
      await typeEdit(page, selector, row.edit);
      await clearStatus(page);
      await CHANGES[row.change](page);

      const edited = EDITED[row.edit];
      const shown = row.split ? splitText : editorText;
      expect(await shown(page)).toBe(note(row.editor, edited.body, "\n"));
      expect(read()).toBe(note(row.file, BODY, row.eol));
      // What was typed is still unsaved, unless it stood only in the lines the change rewrote.
      const modified = note(row.editor, edited.body, "\n") !== note(row.file, BODY, "\n");
      expect(row.split ? await splitModified(page) : (await dirtyTabs(page)).length > 0).toBe(modified);

      await page.click(`${selector} .cm-content`);
      await clearStatus(page);
      await page.keyboard.press("Control+S");
      await expect.poll(() => text(page, "#status")).toBe(modified ? (row.split ? "saved (split)" : "saved") : "no changes");
      expect(await hidden(page, "#modal")).toBe(true);
      expect(read()).toBe(note(row.editor, edited.body, row.eol));
    });
  }
});

describe("a metadata change of a note with unsaved edits", () => {
  test.scoped({ notes: { "r.md": note(FRONT, BODY, "\r\n") } });

  test("is one step of the undo history: Undo takes back the change alone, and the edit stays", async ({ page, bridge, workspace }) => {
    const file = join(workspace, "r.md");
    await openFolder(page, bridge, workspace);
    await openCard(page, "Rondo", "r.md");
    await typeEdit(page, "#editor", "title");
    await inPopover(page, () => page.click("#metaPin"));
    expect(await editorText(page)).toBe(note([...EDITED.title.front, "pinned: true"], BODY, "\n"));
    if (shots) {
      await page.screenshot({ path: join(shots, "meta-pin-over-unsaved-edit.png") });
    }
    await page.click("#editor .cm-content");
    await page.keyboard.press("Control+Z");
    expect(await editorText(page)).toBe(note(EDITED.title.front, BODY, "\n"));
    expect(await dirtyTabs(page)).toEqual(["Rondo"]);
    await page.keyboard.press("Control+Shift+Z");
    expect(await editorText(page)).toBe(note([...EDITED.title.front, "pinned: true"], BODY, "\n"));
    await page.keyboard.press("Control+Z");
    // Saved without the pin: the user took it back.
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    expect(await hidden(page, "#modal")).toBe(true);
    expect(readFileSync(file, "utf8")).toBe(note(EDITED.title.front, BODY, "\r\n"));
  });
});

describe("a metadata change of a note open in both editors", () => {
  test.scoped({ notes: { "r.md": note(FRONT, BODY, "\n"), "other.md": "# Other\n" } });

  test("reaches both, each keeping its own edit; each then saves without a question", async ({ page, bridge, workspace }) => {
    const file = join(workspace, "r.md");
    await openFolder(page, bridge, workspace);
    await openCard(page, "Other", "other.md");
    await openInSplit(page, "rondo", "Rondo");
    await expect.poll(() => text(page, "#splitName")).toBe("r.md");
    await typeEdit(page, "#editor2", "body");
    await openCard(page, "Rondo", "r.md");
    await typeEdit(page, "#editor", "title");
    await clearStatus(page);
    await fromMenu(page, "Favourite");
    await expect.poll(() => text(page, "#status")).toBe("updated 1 note");
    expect(readFileSync(file, "utf8")).toBe(note([...FRONT, "pinned: true"], BODY, "\n"));
    expect(await editorText(page)).toBe(note([...EDITED.title.front, "pinned: true"], BODY, "\n"));
    expect(await splitText(page)).toBe(note([...FRONT, "pinned: true"], EDITED.body.body, "\n"));

    await page.click("#editor .cm-content");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    await page.click("#editor2 .cm-content");
    await clearStatus(page);
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved (split)");
    expect(await hidden(page, "#modal")).toBe(true);
    expect(readFileSync(file, "utf8")).toBe(note([...EDITED.title.front, "pinned: true"], EDITED.body.body, "\n"));
  });
});

describe("a metadata change of an open note another program changed", () => {
  const OUTSIDE = ["tags: [a, ext]", "status: active", "title: Old"];
  test.scoped({ notes: { "r.md": note(FRONT, BODY, "\n") } });

  for (const how of ["a pin from the popover", "a favourite from the card menu"] as const) {
    test(`with no edit here reloads it first and keeps its values: ${how}`, async ({ page, bridge, workspace }) => {
      const file = join(workspace, "r.md");
      await openFolder(page, bridge, workspace);
      await openCard(page, "Rondo", "r.md");
      writeFileSync(file, note(OUTSIDE, BODY, "\n"));
      await clearStatus(page);
      await CHANGES[how](page);
      expect(await hidden(page, "#modal")).toBe(true);
      expect(readFileSync(file, "utf8")).toBe(note([...OUTSIDE, "pinned: true"], BODY, "\n"));
      expect(await editorText(page)).toBe(note([...OUTSIDE, "pinned: true"], BODY, "\n"));
      expect(await dirtyTabs(page)).toEqual([]);
    });
  }

  const ANSWERS = [
    {
      answer: "cancel",
      status: "meta error: “r.md” was not written: it changed on disk",
      file: note(OUTSIDE, BODY, "\n"),
      editor: note(FRONT, EDITED.body.body, "\n"),
      dirty: ["Rondo"],
    },
    // The other program's values stay, the edits here go, and the pin is set on what the file holds.
    {
      answer: "reload",
      status: "metadata saved",
      file: note([...OUTSIDE, "pinned: true"], BODY, "\n"),
      editor: note([...OUTSIDE, "pinned: true"], BODY, "\n"),
      dirty: [],
    },
    // The text last saved here goes back with the pin; the edit here stays unsaved.
    {
      answer: "overwrite",
      status: "metadata saved",
      file: note([...FRONT, "pinned: true"], BODY, "\n"),
      editor: note([...FRONT, "pinned: true"], EDITED.body.body, "\n"),
      dirty: ["Rondo"],
    },
  ];

  test.for(ANSWERS)("with edits here asks as a save does, and answers $answer as said", async (row, { page, bridge, workspace }) => {
    const file = join(workspace, "r.md");
    const read = () => readFileSync(file, "utf8");
    await openFolder(page, bridge, workspace);
    await openCard(page, "Rondo", "r.md");
    await typeEdit(page, "#editor", "body");
    writeFileSync(file, note(OUTSIDE, BODY, "\n"));
    await clearStatus(page);
    await page.click("#metaBtn");
    await page.click("#metaPin");
    await expect.poll(() => text(page, "#modalTitle")).toBe("Changed on disk");
    expect(await page.locator("#modalBody .choice-btn").allTextContents()).toEqual(["Overwrite", "Reload", "Cancel"]);
    if (shots && row.answer === "cancel") {
      await page.screenshot({ path: join(shots, "meta-pin-changed-on-disk.png") });
    }
    await page.click(`[data-choice=${row.answer}]`);
    await expect.poll(() => text(page, "#status")).toBe(row.status);
    expect(read()).toBe(row.file);
    expect(await editorText(page)).toBe(row.editor);
    expect(await dirtyTabs(page)).toEqual(row.dirty);

    // Reloaded or overwritten, the change on disk is settled and the next save asks nothing; cancelled, it still stands.
    await page.click("#metaClose");
    await page.click("#editor .cm-content");
    await clearStatus(page);
    await page.keyboard.press("Control+S");
    if (row.answer === "cancel") {
      await expect.poll(() => text(page, "#modalTitle")).toBe("Changed on disk");
      await page.click("[data-choice=cancel]");
      expect(read()).toBe(row.file);
    } else {
      await expect.poll(() => text(page, "#status")).toBe(row.dirty.length > 0 ? "saved" : "no changes");
      expect(await hidden(page, "#modal")).toBe(true);
      expect(read()).toBe(row.editor);
    }
  });
});
