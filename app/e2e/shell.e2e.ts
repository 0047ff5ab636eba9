// The page and its shell as a user sees them, against the real back end.

import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { openFolder } from "./notes";

// The Mac key signs of the message read as Linux names the keys.
const START_MESSAGE = "Open a folder to begin  ·  Ctrl+P to jump  ·  Ctrl+⇧P for commands";

const text = (page: Page, selector: string) => page.locator(selector).textContent();
const hidden = (page: Page, selector: string) =>
  page.locator(selector).evaluate((element) => getComputedStyle(element).display === "none");
const theme = (page: Page) => page.evaluate(() => document.documentElement.getAttribute("data-theme"));


test("the page starts with no folder and shows the whole shell", async ({ page }) => {
  expect(await text(page, "#status")).toBe(START_MESSAGE);
  expect(await text(page, "#pathbarText")).toBe("No file open");
  expect(await page.title()).toBe("Orlumi");
  // The build label is the toolbar's last item.
  expect(await page.locator("header > :last-child").textContent()).toBe("v0.1.0");
  expect(await page.locator("header > :last-child").getAttribute("title")).toBe("build");
  expect(await hidden(page, "#preview")).toBe(true);
  expect(await hidden(page, "#editorCol")).toBe(false);
  expect(await page.locator("#editorCol > #tabbar + #editor .cm-editor").count()).toBe(1);
  expect(await page.locator(".side-tab.active").getAttribute("data-tab")).toBe("files");
  // Key signs read as Linux names the keys, in tooltips as in the palette.
  expect(await page.locator("#save").getAttribute("title")).toBe("Save (Ctrl+S)");
  expect(await page.locator("#openFile").getAttribute("title")).toBe("Open file (Ctrl+⇧O)");
  expect(await page.locator("[title*='⌘']").count()).toBe(0);
  await page.keyboard.press("Control+Shift+P");
  expect(await page.locator(".pal-item", { hasText: "New note" }).locator(".kbd").textContent()).toBe("Ctrl+N");
});

test("the theme and focus mode toggle", async ({ page }) => {
  expect(await theme(page)).toBeNull();
  const background = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  expect(await background()).toBe("rgb(255, 255, 255)");
  await page.click("#theme");
  expect(await theme(page)).toBe("dark");
  expect(await background()).toBe("rgb(15, 20, 25)");
  await page.click("#theme");
  // Present and empty, not removed.
  expect(await theme(page)).toBe("");
  expect(await background()).toBe("rgb(255, 255, 255)");

  await page.keyboard.press("Control+Shift+P");
  await page.keyboard.type("focus mode");
  await page.keyboard.press("Enter");
  for (const selector of ["header", "#sidebar", "#notelist", "#pathbar", "#split-sidebar"]) {
    expect(await hidden(page, selector), selector).toBe(true);
  }
  expect(await hidden(page, "#focusExit")).toBe(false);
  expect(await hidden(page, "#editor")).toBe(false);
  await page.keyboard.press("Escape");
  expect(await hidden(page, "header")).toBe(false);
  expect(await hidden(page, "#focusExit")).toBe(true);
});

test("a dragged pane width is limited and survives a reload", async ({ page }) => {
  const width = (selector: string) => page.locator(selector).evaluate((element) => element.getBoundingClientRect().width);
  const drag = async (splitter: string, toX: number) => {
    const box = (await page.locator(splitter).boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(toX, box.y + 40, { steps: 4 });
    await page.mouse.up();
  };
  await drag("#split-sidebar", 2000);
  expect(await width("#sidebar")).toBe(420);
  await drag("#split-notelist", 0);
  expect(await width("#notelist")).toBe(200);
  await drag("#split-sidebar", 300);
  expect(await width("#sidebar")).toBe(300);

  await page.reload();
  await page.locator("html[data-started]").waitFor();
  expect(await width("#sidebar")).toBe(300);
  expect(await width("#notelist")).toBe(200);

  // A width that is not a number leaves the default.
  await page.evaluate(() => localStorage.setItem("orlumi.sidebarW", "wide"));
  await page.reload();
  await page.locator("html[data-started]").waitFor();
  expect(await width("#sidebar")).toBe(264);
});

test("the palette opens, filters, moves and runs a command", async ({ page }) => {
  await page.keyboard.press("Control+Shift+P");
  expect(await hidden(page, "#palette")).toBe(false);
  expect(await page.inputValue("#palInput")).toBe(">");
  // The 23 built-in commands, then the plugins' in load order: the four core plugins, the music studio's 25 and
  // its 30 kriti templates, the assistant's 7.
  const titles = await page.locator(".pal-item .pal-main").allTextContents();
  expect(titles.slice(23, 27)).toEqual(["Show Tasks", "Show Backlinks", "Open today's daily note", "Open knowledge graph"]);
  const assistant = [
    "AI: open chat",
    "AI: ask about this note",
    "AI: research a topic",
    "AI: summarize selection",
    "AI: rewrite selection",
    "AI: continue writing",
    "AI: manage API keys",
  ];
  expect(titles.filter((title) => title.startsWith("AI: "))).toEqual(assistant);
  expect(titles.length).toBe(23 + 4 + 25 + 30 + assistant.length);

  await page.keyboard.type("exp");
  expect(await page.locator(".pal-item .pal-main").allTextContents()).toEqual([
    "Export to HTML",
    "Export to Word (.docx)",
    "Print / Export to PDF",
    "Carnatic: insert example score (demo)",
  ]);
  expect(await page.locator(".pal-item.sel mark").allTextContents()).toEqual(["Exp"]);
  await page.keyboard.press("ArrowUp");
  expect(await page.locator(".pal-item.sel .pal-main").textContent()).toBe("Export to HTML");
  for (let i = 0; i < 5; i += 1) {
    await page.keyboard.press("ArrowDown");
  }
  expect(await page.locator(".pal-item.sel .pal-main").textContent()).toBe("Carnatic: insert example score (demo)");

  await page.fill("#palInput", ">zzz");
  expect(await text(page, "#palList")).toBe("No matches");
  await page.keyboard.press("Enter");
  expect(await hidden(page, "#palette")).toBe(false);

  await page.fill("#palInput", ">toggle theme");
  await page.keyboard.press("Enter");
  expect(await hidden(page, "#palette")).toBe(true);
  expect(await theme(page)).toBe("dark");

  // A press on the dimmed area closes the palette; quick-open starts empty.
  await page.keyboard.press("Control+P");
  expect(await page.inputValue("#palInput")).toBe("");
  await page.mouse.click(5, 700);
  expect(await hidden(page, "#palette")).toBe(true);
});

test("the menu's About, Settings and Help open their dialogs", async ({ page, bridge }) => {
  await bridge.hook("menu", { item: "about" });
  await expect.poll(() => text(page, "#modalTitle")).toBe("About");
  const logo = page.locator(".about-wordmark");
  await expect.poll(() => logo.evaluate((image: HTMLImageElement) => image.complete && image.naturalWidth > 0)).toBe(true);
  expect(await logo.getAttribute("src")).toMatch(/orlumi-logo-light/);
  expect(await text(page, ".about-meta")).toContain("0.1.0");

  // A press inside the box keeps the dialog; one on the dimmed area closes it.
  await page.click(".about-tagline");
  expect(await hidden(page, "#modal")).toBe(false);
  await page.mouse.click(5, 700);
  expect(await hidden(page, "#modal")).toBe(true);

  await page.click("#theme");
  await bridge.hook("menu", { item: "about" });
  await expect.poll(() => logo.getAttribute("src")).toMatch(/orlumi-logo-dark/);

  await bridge.hook("menu", { item: "settings" });
  await expect.poll(() => text(page, "#modalTitle")).toBe("Editor Preferences");
  // Help replaces the dialog shown.
  await bridge.hook("menu", { item: "help" });
  await expect.poll(() => text(page, "#modalTitle")).toBe("Help");
  expect(await page.locator(".help-body .key-row kbd").first().textContent()).toBe("Ctrl+⇧P");
  await page.keyboard.press("Escape");
  expect(await hidden(page, "#modal")).toBe(true);
});

test("preferences without a folder apply at once and are stored nowhere", async ({ page, workspace }) => {
  await page.click("#prefsBtn");
  // With no stored theme the dialog shows the look in force.
  expect(await page.locator("select[data-pref=theme]").inputValue()).toBe("light");
  await page.check("input[data-pref=lineNumbers]");
  expect(await page.locator("#editor .cm-lineNumbers").count()).toBe(1);
  await page.fill("input[data-pref=fontSize]", "50");
  await page.locator("input[data-pref=fontSize]").dispatchEvent("change");
  expect(await page.inputValue("input[data-pref=fontSize]")).toBe("32");
  expect(await page.locator("#editor .cm-content").evaluate((element) => getComputedStyle(element).fontSize)).toBe("32px");
  await page.fill("input[data-pref=tabSize]", "0");
  await page.locator("input[data-pref=tabSize]").dispatchEvent("change");
  expect(await page.inputValue("input[data-pref=tabSize]")).toBe("1");
  await page.selectOption("select[data-pref=theme]", "dark");
  expect(await theme(page)).toBe("dark");
  expect(existsSync(join(workspace, ".orlumi"))).toBe(false);
});

describe("the modal key maps", () => {
  // The editor takes text only while it holds a note.
  test.scoped({ launchArgs: ["empty.md"], notes: { "empty.md": "" } });

  for (const [mode, before, keys] of [
    ["emacs", "", ["Home", "Control+F"]],
    ["vim", "i", ["Escape", "0", "l", "i"]],
  ] as const) {
    test(`the ${mode} key map moves the cursor in the editor`, async ({ page }) => {
      await expect.poll(() => text(page, "#status")).toBe("opened empty.md");
      await page.click("#prefsBtn");
      await page.selectOption("select[data-pref=modalEditing]", mode);
      await page.keyboard.press("Escape");
      await page.click("#editor .cm-content");
      await page.keyboard.type(before + "hello");
      for (const key of keys) await page.keyboard.press(key);
      await page.keyboard.type("X");
      expect(await text(page, "#editor .cm-content")).toBe("hXello");
    });
  }
});

test("editor preferences are loaded from and written to the workspace", async ({ page, bridge, workspace }) => {
  mkdirSync(join(workspace, ".orlumi"));
  writeFileSync(join(workspace, ".orlumi", "config.json"), JSON.stringify({ editor: { theme: "dark", tabSize: 4 } }));
  writeFileSync(join(workspace, ".orlumi", "custom.css"), "#pathbar { background: rgb(1, 2, 3); }");
  await openFolder(page, bridge, workspace);
  expect(await theme(page)).toBe("dark");
  expect(await page.locator("#pathbar").evaluate((element) => getComputedStyle(element).backgroundColor)).toBe("rgb(1, 2, 3)");

  await page.click("#prefsBtn");
  expect(await page.inputValue("input[data-pref=tabSize]")).toBe("4");
  await page.selectOption("select[data-pref=fontFamily]", { label: "Monospace" });
  await page.check("input[data-pref=lineNumbers]");
  await expect
    .poll(() => JSON.parse(readFileSync(join(workspace, ".orlumi", "config.json"), "utf8")).editor)
    .toMatchObject({
      theme: "dark",
      tabSize: 4,
      lineNumbers: true,
      fontFamily: "ui-monospace, SFMono-Regular, Menlo, Consolas, monospace",
    });
  expect(await page.locator("#editor .cm-scroller").evaluate((element) => getComputedStyle(element).fontFamily)).toMatch(/^ui-monospace/);

  // The theme toggle stores its choice too.
  await page.keyboard.press("Escape");
  await page.click("#theme");
  await expect
    .poll(() => JSON.parse(readFileSync(join(workspace, ".orlumi", "config.json"), "utf8")).editor.theme)
    .toBe("light");
});

test("a key binding from the workspace's keymap.json works", async ({ page, bridge, workspace }) => {
  mkdirSync(join(workspace, ".orlumi"));
  writeFileSync(join(workspace, ".orlumi", "keymap.json"), JSON.stringify({ "palette.files": "Mod-k", about: "Mod-j", "file.save": "" }));
  await openFolder(page, bridge, workspace);

  await page.keyboard.press("Control+J");
  await expect.poll(() => text(page, "#modalTitle")).toBe("About");
  await page.keyboard.press("Escape");

  await page.keyboard.press("Control+K");
  expect(await hidden(page, "#palette")).toBe(false);
  await page.keyboard.press("Escape");
  // Mod-p was freed: the shell does nothing with it.
  await page.keyboard.press("Control+P");
  expect(await hidden(page, "#palette")).toBe(true);

  // The dialogs show the bindings in force.
  await page.click("#prefsBtn");
  const row = page.locator(".key-row", { hasText: "Quick-open file" });
  expect(await row.locator("kbd").textContent()).toBe("Ctrl+K");
});

describe("with notes in the folder", () => {
  test.scoped({ notes: { "<em>bold & co.md": "# <img src=x onerror=alert(1)> Title\n", "deep/other.md": "# Other\n" } });
  test("quick-open lists the folder's notes as text and opens one", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    expect(await text(page, "#status")).toBe("vault: 2 files");
    expect(await text(page, "#pathbarText")).toBe(`${workspace}  · no file open`);

    await page.keyboard.press("Control+P");
    expect(await page.locator(".pal-item .pal-main").allTextContents()).toEqual(["<em>bold & co.md", "deep/other.md"]);
    expect(await page.locator(".pal-item .pal-sub").first().textContent()).toBe("<img src=x onerror=alert(1)> Title");
    expect(await page.locator("#palList img, #palList em").count()).toBe(0);

    await page.keyboard.type("bold");
    await page.keyboard.press("Enter");
    await expect.poll(() => text(page, "#status")).toBe("opened <em>bold & co.md");
    expect(await text(page, "#pathbarText")).toBe(join(workspace, "<em>bold & co.md"));
    expect(await text(page, "#editor .cm-content")).toBe("# <img src=x onerror=alert(1)> Title");
  });
});

describe("the window's sizes", () => {
  const prose = "Hello world, a line of prose long enough to wrap several times in a narrow editor pane.";
  test.scoped({ notes: { "Hello.md": `# Hello\n\n${prose}\n` } });

  /** Where the panes and the toolbar's items are: left and width of each, the toolbar's height, the page's width. */
  const layout = (page: Page) =>
    page.evaluate(() => {
      const box = (element: Element) => element.getBoundingClientRect();
      const span = (selector: string) => {
        const { left, width } = box(document.querySelector(selector)!);
        return [Math.round(left), Math.round(width)];
      };
      return {
        panes: { sidebar: span("#sidebar"), notelist: span("#notelist"), editor: span("#editorCol") },
        toolbar: [...document.querySelectorAll("header > *")].map((item) => `${item.id || item.className} ${Math.round(box(item).left)}+${Math.round(box(item).width)}`),
        toolbarHeight: box(document.querySelector("header")!).height,
        pageWidth: document.documentElement.scrollWidth,
      };
    });

  /** The toolbar's items (buttons, counts, status, version) that are not wholly inside the window. */
  const outside = (page: Page) =>
    page.evaluate(() =>
      [...document.querySelectorAll("header > :not(.divider):not(.spacer)")]
        .filter((item) => {
          const { left, right, top, bottom } = item.getBoundingClientRect();
          return left < 0 || right > innerWidth || top < 0 || bottom > document.querySelector("header")!.getBoundingClientRect().bottom;
        })
        .map((item) => item.id || item.className),
    );

  test("at the smallest window the editor keeps room for prose and every toolbar button stays inside; the default size is as before", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1000, height: 720 });
    await openFolder(page, bridge, workspace);
    await page.locator(".ncard", { hasText: "Hello" }).click();
    await expect.poll(() => text(page, "#status")).toBe("opened Hello.md");
    // The default size: the panes at their widths, the toolbar on one row of 46 as it always was.
    expect(await layout(page)).toEqual({
      panes: { sidebar: [0, 264], notelist: [265, 288], editor: [554, 446] },
      toolbar: [
        "openFileBtn 10+39", "openFolderBtn 51+39", "divider 98+1", "sidebarBtn 107+39", "divider 154+1", "save 163+39",
        "export 204+39", "exportDocx 245+39", "exportPdf 286+39", "divider 333+1", "metaBtn 342+39", "spacer 383+0",
        "stats 385+157", "status 554+120", "previewBtn 676+39", "probsBtn 717+53", "theme 772+39", "prefsBtn 813+39",
        "helpBtn 854+39", "aboutBtn 895+39", "build-label 936+55",
      ],
      toolbarHeight: 46,
      pageWidth: 1000,
    });

    await page.setViewportSize({ width: 640, height: 480 });
    const small = await layout(page);
    expect(small.panes.editor[1]).toBeGreaterThanOrEqual(240);
    expect(small.pageWidth).toBe(640);
    expect(await outside(page)).toEqual([]);
    // Every button answers where it is drawn: the theme's toggles the theme.
    await page.click("#theme");
    expect(await theme(page)).toBe("dark");
    await page.click("#theme");
    // The heading's word is not broken across lines.
    expect(await page.locator("#editor .cm-line", { hasText: "Hello" }).first().evaluate((line) => line.getClientRects().length)).toBe(1);
    // The preview, shown in the editor's place, has the same room.
    await page.click("#previewBtn");
    expect(await page.locator("#preview").evaluate((preview) => preview.getBoundingClientRect().width)).toBeGreaterThanOrEqual(240);
    expect(await outside(page)).toEqual([]);
    await page.click("#previewBtn");
    const shots = process.env.ORLUMI_SCREENSHOTS;
    if (shots) {
      mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: join(shots, "smallest-light.png") });
      await page.click("#theme");
      await page.screenshot({ path: join(shots, "smallest-dark.png") });
      await page.click("#theme");
    }

    // Pane widths stored as wide as a drag allows, or wider by hand, still leave the editor its room.
    for (const stored of ["460", "99999"]) {
      await page.evaluate((width) => {
        localStorage.setItem("orlumi.sidebarW", width);
        localStorage.setItem("orlumi.notelistW", width);
      }, stored);
      for (const [width, height] of [[640, 480], [1000, 720]] as const) {
        await page.setViewportSize({ width, height });
        await page.reload();
        await page.locator("html[data-started]").waitFor();
        const { panes, pageWidth } = await layout(page);
        expect(panes.editor[1], `${stored} at ${width}`).toBeGreaterThanOrEqual(240);
        expect(pageWidth).toBe(width);
        expect(await outside(page)).toEqual([]);
      }
    }
  });
});
