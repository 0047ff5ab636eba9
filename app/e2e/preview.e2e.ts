// The preview, the problems list, the outline popup and the exports against
// the real back end, under the page's content security policy.

import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page, Request } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { HOSTILE_NOTE } from "./hostile-export";
import { card, openCard, openFolder, text, toEnd } from "./notes";

const shots = process.env.ORLUMI_SCREENSHOTS;

/** A 2 × 2 red PNG. */
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEklEQVR4nGP4z8DAwMDAxAABAA3+Af/h8qG3AAAAAElFTkSuQmCC",
  "base64",
);

/** The commands the page sends, in order. */
function commandsSent(page: Page): string[] {
  const seen: string[] = [];
  page.on("request", (request: Request) => {
    const body = request.url().endsWith("/invoke") ? request.postData() : null;
    if (body) {
      seen.push((JSON.parse(body) as { cmd: string }).cmd);
    }
  });
  return seen;
}

/** A screenshot in the dark theme; the light one is back afterwards. */
async function shootDark(page: Page, path: string): Promise<void> {
  await page.click("#theme");
  await page.screenshot({ path });
  await page.click("#theme");
}

/** Waits until the preview's render has finished. */
async function rendered(page: Page): Promise<void> {
  await page.locator("#preview:not(.hidden):not([aria-busy])").waitFor();
}

/** Records the page's content-security-policy violations into `window.cspViolations`. */
async function watchPolicy(page: Page): Promise<() => Promise<string[]>> {
  await page.evaluate(() => {
    const seen: string[] = [];
    (window as unknown as { cspViolations: string[] }).cspViolations = seen;
    document.addEventListener("securitypolicyviolation", (event) => seen.push(`${event.violatedDirective} ${event.blockedURI}`));
  });
  return () => page.evaluate(() => (window as unknown as { cspViolations: string[] }).cspViolations);
}

const RICH_NOTE = [
  "# Rich note",
  "",
  "Euler's identity $e^{i\\pi} + 1 = 0$ inline, and a sum on its own:",
  "",
  "$$\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}$$",
  "",
  "```mermaid",
  "graph LR",
  "  A[Raga] --> B(Arohanam)",
  "  A --> C(Avarohanam)",
  "```",
  "",
  "```python",
  "def sruti(sa: float) -> float:",
  '    """The fifth above Sa."""',
  "    return sa * 3 / 2  # pancham",
  "```",
  "",
  "```",
  "no language here",
  "```",
  "",
  "```mermaid",
  "this is no diagram at all",
  "```",
  "",
  "![red](assets/red%20dot.png) ![remote](https://example.invalid/x.png)",
  "",
].join("\n");

describe("the preview", () => {
  test.scoped({ notes: { "rich.md": RICH_NOTE, "assets/red dot.png": PNG as unknown as string } });

  test("draws diagrams, formulas, coloured code and inline images under the page's policy", async ({ page, bridge, workspace }) => {
    const violations = await watchPolicy(page);
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Rich note", "rich.md");
    await page.click("#previewBtn");
    await rendered(page);
    const pv = page.locator("#preview .pv");
    expect(await pv.locator(".mermaid-fig svg").count()).toBe(1);
    expect(await pv.locator(".katex").count()).toBe(2);
    expect(await pv.locator(".math-block .katex-display").count()).toBe(1);
    expect(await pv.locator(".codelang").allTextContents()).toEqual(["python", "text", "mermaid"]);
    expect(await pv.locator(".codewrap code.language-python .hljs-keyword").first().textContent()).toBe("def");
    expect(await pv.locator(".codewrap code").nth(1).getAttribute("class")).toContain("hljs");
    await expect.poll(() => pv.locator("img[alt=red]").getAttribute("src")).toMatch(/^data:image\/png;base64,/);
    expect(await pv.locator("img[alt=remote]").getAttribute("src")).toBe("https://example.invalid/x.png");
    // KaTeX's fonts arrived.
    await expect.poll(() => page.evaluate(() => document.fonts.check("16px KaTeX_Main"))).toBe(true);

    if (shots) {
      await page.screenshot({ path: join(shots, "preview-light.png") });
    }
    // Drawn again in the dark theme.
    await page.click("#theme");
    await page.click("#previewBtn");
    await page.click("#previewBtn");
    await rendered(page);
    expect(await pv.locator(".mermaid-fig svg").count()).toBe(1);
    expect(await pv.locator(".katex").count()).toBe(2);
    // The failed diagram left nothing behind in the page.
    expect(await page.locator("body > div[id^=dmmd]").count()).toBe(0);
    if (shots) {
      await page.screenshot({ path: join(shots, "preview-dark.png") });
    }
    // Only the remote image is refused, by the page's own policy.
    expect(new Set(await violations())).toEqual(new Set(["img-src https://example.invalid/x.png"]));

    // Copying a block's code.
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: bridge.origin });
    await pv.locator(".codecopy").first().click();
    await expect.poll(() => pv.locator(".codecopy").first().textContent()).toBe("Copied");
    expect(await page.evaluate(() => navigator.clipboard.readText())).toContain("def sruti");
  });
});

const HOSTILE = [
  "# Hostile",
  "",
  `<img src=x onerror="window.pwned='img';fetch('/invoke',{method:'POST',body:JSON.stringify({cmd:'write_file',args:{path:'PWNED',contents:'x'}})})">`,
  "",
  `<script>window.pwned='script'</script>`,
  "",
  `<svg onload="window.pwned='svg'"><circle r="4"/></svg>`,
  "",
  `<iframe srcdoc="<script>parent.pwned='iframe'</script>"></iframe>`,
  "",
  `<div id="status">a note's own status</div>`,
  "",
  "[run me](javascript:window.pwned='link') and [page](data:text/html,<script>alert(1)</script>) and [site](https://example.invalid/doc)",
  "",
  "```mermaid",
  "graph TD",
  "  A[Start] --> B[End]",
  "  click A call pwn()",
  `  click B href "javascript:window.pwned='mermaid'"`,
  "```",
  "",
].join("\n");

describe("a note's hostile HTML", () => {
  test.scoped({ notes: { "hostile.md": HOSTILE } });

  test("runs nothing, calls nothing and shadows none of the page's elements", async ({ page, bridge, workspace }) => {
    const sent = commandsSent(page);
    await page.evaluate(() => {
      (window as unknown as { pwn: () => void }).pwn = () => ((window as unknown as { pwned: string }).pwned = "mermaid-call");
    });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Hostile", "hostile.md");
    await page.click("#previewBtn");
    await rendered(page);
    const pv = page.locator("#preview .pv");
    expect(await pv.locator(".mermaid-fig svg").count()).toBe(1);
    expect(await pv.locator("script, iframe, [onerror], [onload]").count()).toBe(0);
    // The note's element keeps its text but not the page's id.
    expect(await pv.locator("#user-content-status").textContent()).toBe("a note's own status");
    expect(await page.locator("#status").evaluate((element) => element.closest("header") !== null)).toBe(true);
    for (const name of ["run me", "page"]) {
      expect(await pv.locator("a", { hasText: name }).getAttribute("href")).toBeNull();
      await pv.locator("a", { hasText: name }).click();
    }
    for (const node of ["Start", "End"]) {
      await pv.locator(".mermaid-fig .node", { hasText: node }).click();
    }
    // A web link asks for a window of its own, which the desktop shell hands to the system's browser.
    await page.context().route("https://example.invalid/**", (route) => route.fulfill({ contentType: "text/plain", body: "elsewhere" }));
    const popup = page.waitForEvent("popup");
    await pv.locator("a", { hasText: "site" }).click();
    const opened = await popup;
    await opened.waitForURL("https://example.invalid/doc");
    await opened.close();
    await page.waitForTimeout(300);
    expect(await page.evaluate(() => (window as unknown as { pwned?: string }).pwned)).toBeUndefined();
    expect(page.url()).toBe(bridge.url);
    expect(sent.filter((command) => !["render_fragment", "analyze", "list_vault", "vault_status", "vault_auto_unlock", "load_document", "note_is_protected", "load_workspace_config", "load_custom_css", "load_keymap", "take_pending_open", "plugin:dialog|open", "asset_data_uri"].includes(command))).toEqual([]);
    expect(existsSync(join(workspace, "PWNED"))).toBe(false);
  });
});

/** What an exported page must keep: the preview's look for ordinary Markdown and safe raw HTML. */
const SAFE_PART = [
  "Back [to the top](#hostile-export).",
  "",
  "| swara | name |",
  "|---|---|",
  "| S | shadja |",
  "",
  "![red](pic.png)",
  "",
  "Inline `code` and maths $x^2$.",
  "",
  "<p><kbd>Ctrl</kbd>+<kbd>S</kbd>, x<sup>2</sup>, <span class=\"hl\" style=\"color: teal\">marked</span></p>",
  "",
  "<details><summary>more</summary>hidden text</details>",
  "",
  "```python",
  "print('sa')",
  "```",
  "",
].join("\n");

describe("an exported note's hostile HTML", () => {
  test.scoped({ notes: { "hostile.md": HOSTILE_NOTE.replace("\n\n", `\n\n${SAFE_PART}\n`) } });

  test("runs nothing, fetches nothing and goes nowhere when the page is opened on its own, and the printed page neither", async ({ page, bridge, workspace }) => {
    writeFileSync(join(workspace, "pic.png"), PNG);
    await openFolder(page, bridge, workspace);
    await openCard(page, "Hostile export", "hostile.md");
    const file = join(workspace, "hostile.html");
    await bridge.hook("dialog", { kind: "save", answer: file });
    await page.click("#export");
    await expect.poll(() => text(page, "#status")).toBe("exported HTML");
    const html = readFileSync(file, "utf8");
    expect(html).not.toMatch(/<script|<iframe|<object|<embed|<meta http-equiv|<base|<link|<form|\son[a-z]+=|javascript:|vbscript:|data:text\/html|evil\.invalid/i);

    const exported = await page.context().newPage();
    const address = `file://${file}`;
    const requests: string[] = [];
    const navigations: string[] = [];
    exported.on("request", (request) => requests.push(request.url()));
    exported.on("framenavigated", (frame) => navigations.push(frame.url().replace(/#.*/, "")));
    await exported.goto(address);
    // Whatever a reader does on the page: hover, focus, click every link, button and drawing.
    await exported.mouse.move(200, 200);
    await exported.keyboard.press("Tab");
    for (const target of await exported.locator("a, button, svg text, summary").all()) {
      await target.click({ force: true, timeout: 2000 }).catch(() => undefined);
    }
    await exported.waitForTimeout(500);
    expect(await exported.evaluate(() => (window as unknown as { pwned?: string }).pwned)).toBeUndefined();
    expect(requests.filter((url) => !url.startsWith("file://"))).toEqual([]);
    expect(new Set(navigations)).toEqual(new Set([address]));

    // The ordinary part looks as in the preview.
    expect(await exported.locator("table td").first().textContent()).toBe("S");
    expect(await exported.locator('img[src="pic.png"]').evaluate((image) => (image as HTMLImageElement).naturalWidth)).toBe(2);
    expect(await exported.locator("kbd").allTextContents()).toEqual(["Ctrl", "S"]);
    expect(await exported.locator("sup").textContent()).toBe("2");
    expect(await exported.locator("span.hl").getAttribute("style")).toBe("color: teal");
    expect(await exported.locator(".math-inline").textContent()).toBe("x^2");
    expect(await exported.locator("details summary").first().textContent()).toBe("more");
    expect(await exported.locator("pre code.language-python").textContent()).toBe("print('sa')");
    expect(await exported.locator("h1").getAttribute("id")).toBe("hostile-export");
    if (shots) {
      await exported.screenshot({ path: join(shots, "export-hostile.png"), fullPage: true });
    }
    await exported.close();

    // The printed page is the same cleaned page.
    await page.click("#exportPdf");
    await expect.poll(() => text(page, "#status")).toBe("print dialog opened — choose “Save as PDF”");
    const printed = await page.locator("iframe.print-frame").evaluate((frame) => (frame as HTMLIFrameElement).contentDocument!.documentElement.outerHTML);
    expect(printed).not.toMatch(/<script|<iframe|<object|<embed|<meta http-equiv|<base|<link|<form|\son[a-z]+=|javascript:|vbscript:|data:text\/html|evil\.invalid/i);
    expect(printed).toContain("<kbd>Ctrl</kbd>");
    expect(await page.evaluate(() => (window as unknown as { pwned?: string }).pwned)).toBeUndefined();
  });
});

describe("typing", () => {
  test.scoped({ notes: { "draft.md": "# Draft\n\nText.\n" } });

  test("updates the problems list, its marks and the preview after a pause", async ({ page, bridge, workspace }) => {
    const sent = commandsSent(page);
    await openFolder(page, bridge, workspace);
    await openCard(page, "Draft", "draft.md");
    expect(await text(page, "#probCount")).toBe("0");
    // Opening analysed the note at once: no analysis left pending overwrites "opened …".
    await page.waitForTimeout(400);
    expect(await text(page, "#status")).toBe("opened draft.md");
    const analysesBefore = sent.filter((command) => command === "analyze").length;

    // Typed in bursts shorter than the pause: one analysis at the end, and no render while the preview is hidden.
    await toEnd(page);
    await page.keyboard.type("\n### Skipped\n\n[é][nowhere]\n", { delay: 40 });
    await expect.poll(() => text(page, "#probCount")).toBe("2");
    expect(sent.filter((command) => command === "analyze").length - analysesBefore).toBe(1);
    expect(sent.filter((command) => command === "render_fragment").length).toBe(0);
    expect(await text(page, "#status")).toBe("2 problems");
    expect(await page.locator("#probsBtn").getAttribute("class")).toContain("err");
    // On a line being read, a link shows its text alone; the mark is over it.
    expect(await page.locator(".cm-diag-error").allTextContents()).toEqual(["é"]);
    expect(await page.locator(".cm-diag-warn").allTextContents()).toEqual(["Skipped"]);

    await page.click("#probsBtn");
    if (shots) {
      await page.screenshot({ path: join(shots, "problems-light.png") });
      await shootDark(page, join(shots, "problems-dark.png"));
    }
    const rows = page.locator("#problems .row");
    expect(await rows.locator(".sev").allTextContents()).toEqual(["warning", "error"]);
    expect(await rows.locator(".ln").allTextContents()).toEqual(["L5", "L7"]);
    expect(await rows.nth(1).locator(".msg").textContent()).toBe("reference [nowhere] is never defined  (undefined-reference)");
    await rows.nth(1).click();
    expect(await page.evaluate(() => {
      const active = document.activeElement?.closest(".cm-editor");
      return active !== null;
    })).toBe(true);
    // On the cursor's line the markup shows, and the mark covers the whole reference.
    expect(await page.locator(".cm-diag-error").allTextContents()).toEqual(["[é][nowhere]"]);
    await page.keyboard.type("X");
    expect(await page.locator("#editor .cm-line").nth(6).textContent()).toBe("X[é][nowhere]");
    // A save right after typing keeps its "saved"; the next pause in typing reports the problems again.
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    await page.waitForTimeout(400);
    expect(await text(page, "#status")).toBe("saved");
    await page.keyboard.type("Y");
    await expect.poll(() => text(page, "#status")).toBe("2 problems");

    // With the preview shown, the pause also renders.
    await page.click("#previewBtn");
    await expect.poll(() => text(page, "#preview .pv h3")).toBe("Skipped");
    await page.click("#previewBtn");
    await toEnd(page);
    await page.keyboard.type("\nnew words");
    await page.click("#previewBtn");
    await expect.poll(() => text(page, "#preview .pv p:last-child")).toBe("new words");
  });
});

describe("a note that begins with a byte-order mark", () => {
  // Editors on Windows often write U+FEFF first; it is no part of the note's text.
  const note = (title: string) => `---\ntags: [windows]\nstatus: active\n---\n# ${title}\n\nWritten *elsewhere*, see [below](#part-two).\n\n## Part two\n\n#### Deep\n`;
  test.scoped({ notes: { "plain.md": note("Title A"), "marked.md": `\ufeff${note("Title B")}` } });

  test("is listed, outlined, marked and rendered as without it, and a save keeps it", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    const plain = card(page, "Title A");
    const marked = card(page, "Title B");
    expect(await marked.count()).toBe(1);
    for (const part of [".x", ".chips", ".sdot"]) {
      expect(await marked.locator(part).evaluate((element) => element.outerHTML)).toBe(await plain.locator(part).evaluate((element) => element.outerHTML));
    }
    expect(await marked.locator(".x").textContent()).toBe("Written elsewhere, see [below](part-two).");

    await marked.locator(".nl-ol-btn").click();
    await expect.poll(() => marked.locator(".nl-ol-row").allTextContents()).toEqual(["Title B", "Part two", "Deep"]);
    await marked.locator(".nl-ol-btn").click();

    // The preview and the problems' marks, which count the mark in the editor's text.
    const shown = async (title: string, fileName: string) => {
      await openCard(page, title, fileName);
      await expect.poll(() => text(page, "#probCount")).toBe("1");
      const marks = await page.locator(".cm-diag-warn").allTextContents();
      const frontMatter = await page.locator("#editor .cm-line", { has: page.locator(".cm-frontmatter") }).count();
      await page.click("#previewBtn");
      await rendered(page);
      await expect.poll(() => text(page, "#preview .pv h1")).toBe(title);
      const html = await page.locator("#preview .pv").innerHTML();
      await page.click("#previewBtn");
      return { marks, frontMatter, html: html.replaceAll(title, "TITLE").replaceAll(title.toLowerCase().replace(" ", "-"), "title") };
    };
    const plainShown = await shown("Title A", "plain.md");
    const markedShown = await shown("Title B", "marked.md");
    expect(markedShown).toEqual(plainShown);
    expect(markedShown.marks).toEqual(["Deep"]);
    expect(markedShown.frontMatter).toBe(4);
    if (shots) {
      await page.screenshot({ path: join(shots, "byte-order-mark-light.png") });
      await shootDark(page, join(shots, "byte-order-mark-dark.png"));
    }

    await toEnd(page);
    await page.keyboard.type("\nmore");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    expect(readFileSync(join(workspace, "marked.md"), "utf8")).toBe(`\ufeff${note("Title B")}\nmore`);
  });
});

/** The names of a ZIP archive's entries, read from its central directory. */
function zipEntries(bytes: Buffer): string[] {
  const end = bytes.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = bytes.readUInt16LE(end + 10);
  let at = bytes.readUInt32LE(end + 16);
  const names: string[] = [];
  for (let index = 0; index < count; index += 1) {
    const nameLength = bytes.readUInt16LE(at + 28);
    const extra = bytes.readUInt16LE(at + 30);
    const comment = bytes.readUInt16LE(at + 32);
    names.push(bytes.toString("utf8", at + 46, at + 46 + nameLength));
    at += 46 + nameLength + extra + comment;
  }
  return names;
}

describe("the outline and the exports", () => {
  test.scoped({
    notes: {
      "long.md": `# Long\n\n${Array.from({ length: 9 }, (_, i) => `## Part ${i + 1}\n\ntext\n`).join("\n")}\n\`\`\`\n# not a heading\n\`\`\`\n`,
      "short.md": "# Short\n\n## One ##\n\n### Two\n",
    },
  });

  test("the outline lists headings and opens the note at one; the exports write standalone files", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    const short = card(page, "Short");
    await short.locator(".nl-ol-btn").click();
    const rows = short.locator(".nl-ol-row");
    await expect.poll(() => rows.allTextContents()).toEqual(["Short", "One", "Two"]);
    expect(await short.locator(".nl-ol-search").count()).toBe(0);
    expect(await rows.evaluateAll((list) => list.map((row) => (row as HTMLElement).style.paddingLeft))).toEqual(["6px", "18px", "30px"]);
    await short.locator(".nl-ol-btn").click();
    expect(await short.locator(".nl-ol").count()).toBe(0);

    const long = card(page, "Long");
    await long.locator(".nl-ol-btn").click();
    const filter = long.locator(".nl-ol-search");
    expect(await filter.getAttribute("placeholder")).toBe("Filter 10 headings…");
    if (shots) {
      await page.screenshot({ path: join(shots, "outline-light.png") });
      await shootDark(page, join(shots, "outline-dark.png"));
    }
    await filter.fill("part 9");
    expect(await long.locator(".nl-ol-row:visible").allTextContents()).toEqual(["Part 9"]);
    await filter.fill("nothing");
    expect(await long.locator(".nl-ol-none").textContent()).toBe("No match");
    await filter.fill("");
    await long.locator(".nl-ol-row", { hasText: "Part 9" }).click();
    await expect.poll(() => text(page, "#status")).toBe("opened long.md");
    await page.keyboard.type("@");
    expect(await page.locator("#editor .cm-line", { hasText: "@" }).textContent()).toBe("@## Part 9");

    // Unsaved edits are exported.
    const html = join(workspace, "out", "long.html");
    await bridge.hook("dialog", { kind: "save", answer: html });
    await page.click("#export");
    await expect.poll(() => text(page, "#status")).toBe("exported HTML");
    const page1 = readFileSync(html, "utf8");
    expect(page1.startsWith("<!doctype html>\n<html>")).toBe(true);
    expect(page1).toContain("@## Part 9");
    expect(page1).toContain("<style>");
    const exported = await page.context().newPage();
    await exported.goto(`file://${html}`);
    expect(await exported.locator("h1").first().textContent()).toBe("Long");
    if (shots) {
      await exported.screenshot({ path: join(shots, "export-html.png") });
    }
    await exported.close();

    const docx = join(workspace, "long.docx");
    await bridge.hook("dialog", { kind: "save", answer: docx });
    await page.click("#exportDocx");
    await expect.poll(() => text(page, "#status")).toBe("exported DOCX");
    expect(zipEntries(readFileSync(docx))).toEqual(expect.arrayContaining(["[Content_Types].xml", "_rels/.rels", "word/document.xml"]));

    // The PDF goes through the print dialog of a hidden frame, which goes away afterwards.
    await page.click("#exportPdf");
    await expect.poll(() => text(page, "#status")).toBe("print dialog opened — choose “Save as PDF”");
    expect(await page.locator("iframe.print-frame").evaluate((frame) => (frame as HTMLIFrameElement).contentDocument?.querySelector("h1")?.textContent)).toBe("Long");
    await expect.poll(() => page.locator("iframe.print-frame").count()).toBe(0);

    // A cancelled dialog writes nothing and leaves the status.
    await bridge.hook("dialog", { kind: "save", answer: null });
    await page.click("#export");
    await page.waitForTimeout(200);
    expect(await text(page, "#status")).toBe("print dialog opened — choose “Save as PDF”");
  });
});

describe("the Word export", () => {
  test.scoped({ notes: { "trip.md": "# Reise nach Köln\n\nDer *erste* Tag: **Dom** & mehr.\n\n| Stadt | Tage |\n|---|---|\n| Zürich | 3 |\n" } });

  test(
    "is read by LibreOffice with the unsaved edits",
    async ({ page, bridge, workspace }) => {
      await openFolder(page, bridge, workspace);
      await openCard(page, "Reise nach Köln", "trip.md");
      await toEnd(page);
      await page.keyboard.type("\nnoch nicht gespeichert");
      const docx = join(workspace, "trip.docx");
      await bridge.hook("dialog", { kind: "save", answer: docx });
      await page.click("#exportDocx");
      await expect.poll(() => text(page, "#status")).toBe("exported DOCX");
      // The plain-text filter is told to write UTF-8; a profile of its own keeps it off the user's.
      execFileSync(
        "soffice",
        ["--headless", "--norestore", `-env:UserInstallation=file://${workspace}/lo-profile`, "--convert-to", "txt:Text (encoded):UTF8", "--outdir", workspace, docx],
        { timeout: 170_000, stdio: "ignore" },
      );
      const converted = readFileSync(join(workspace, "trip.txt"), "utf8");
      for (const expected of ["Reise nach Köln", "Der erste Tag: Dom & mehr.", "Stadt", "Zürich", "noch nicht gespeichert"]) {
        expect(converted).toContain(expected);
      }
    },
    180_000,
  );
});

describe("front matter and wiki links in the editor", () => {
  test.scoped({
    notes: {
      "kalyani.md": "---\ntags: [raga, melakarta]\nstatus: active\npinned: true\n---\n# Kalyani\n\nSee [[Music/Lesson Plan]] and [[ragas/Todi|Todi]], *[[Varnams]]* too.\n\nlast line\n",
    },
  });

  test("show the metadata as front matter, never as a heading, and wiki links with both bracket pairs", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 760 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Kalyani", "kalyani.md");
    const line = (index: number) => page.locator("#editor .cm-line").nth(index);
    await line(9).click();
    const fontSize = (index: number) => line(index).evaluate((element) => Math.max(...[element, ...element.querySelectorAll("*")].map((node) => Number.parseFloat(getComputedStyle(node).fontSize))));
    const bodySize = await fontSize(9);
    for (const index of [0, 1, 2, 3, 4]) {
      expect(await line(index).locator(".cm-frontmatter").count()).toBeGreaterThan(0);
      expect(await fontSize(index)).toBe(bodySize);
    }
    expect(await fontSize(5)).toBeGreaterThan(bodySize);
    expect(await line(7).textContent()).toBe("See [[Music/Lesson Plan]] and [[ragas/Todi|Todi]], [[Varnams]] too.");
    if (shots) {
      await page.screenshot({ path: join(shots, "front-matter-light.png") });
      await shootDark(page, join(shots, "front-matter-dark.png"));
    }
  });
});

describe("the editing aids", () => {
  test.scoped({ notes: { "pics/dot.png": PNG as unknown as string, "aids.md": "# Aids\n\nSome **strong** and [a link](https://example.org) here.\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nlast line\n" } });

  test("hide markup away from the cursor, format from the bars and edit tables", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 760 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Aids", "aids.md");
    const line = (index: number) => page.locator("#editor .cm-line").nth(index);
    // The cursor is on the first line: its markup shows, the others' is hidden.
    expect(await line(0).textContent()).toBe("# Aids");
    expect(await line(2).textContent()).toBe("Some strong and a link here.");
    expect(await text(page, "#stats")).toBe("21 words · 106 chars · 1 min");
    expect(await page.locator("#tableGroup").getAttribute("class")).toContain("hidden");

    // A selection shows the floating bar; its Bold wraps the selection.
    await line(8).click();
    await page.keyboard.press("End");
    await page.keyboard.press("Shift+Home");
    expect(await text(page, "#stats")).toBe("2 words · 9 chars selected");
    await expect.poll(() => page.locator("#floatbar").getAttribute("class")).not.toContain("hidden");
    await page.locator("#floatbar .fbtn[title=Bold]").click();
    expect(await line(8).textContent()).toBe("**last line**");
    await page.locator("#fmtbar .fmtbtn[title='Heading 2']").click();
    expect(await line(8).textContent()).toBe("## **last line**");
    expect(await line(2).textContent()).toBe("Some strong and a link here.");

    // In a table the TABLE group shows; +Row and the alignment rewrite the table.
    await line(6).click();
    await expect.poll(() => page.locator("#tableGroup").getAttribute("class")).not.toContain("hidden");
    if (shots) {
      await page.screenshot({ path: join(shots, "editor-aids-light.png") });
      await shootDark(page, join(shots, "editor-aids-dark.png"));
    }
    await page.locator("#tableGroup .fmtbtn[title='Add row below']").click();
    await page.locator("#tableGroup .fmtbtn[title='Align center']").click();
    // After a button the cursor stands at the table's start: the alignment is the first column's.
    expect(await page.locator("#editor .cm-line").allTextContents()).toEqual([
      "Aids",
      "",
      "Some strong and a link here.",
      "",
      "| a   | b   |",
      "| :-: | --- |",
      "| 1   | 2   |",
      "|     |     |",
      "",
      "last line",
      "",
    ]);
    await line(0).click();
    await expect.poll(() => page.locator("#tableGroup").getAttribute("class")).toContain("hidden");

    // "Insert image…" copies the chosen file among the note's assets and links it at the cursor.
    await page.keyboard.press("End");
    await bridge.hook("dialog", { kind: "open", answer: join(workspace, "pics", "dot.png") });
    await page.locator("#fmtbar .fmtbtn[title='Insert image…']").click();
    await expect.poll(() => text(page, "#status")).toMatch(/^attached /);
    const reference = ((await text(page, "#status")) ?? "").slice("attached ".length);
    expect(await page.locator("#editor .cm-line").first().textContent()).toBe(`# Aids![dot](${reference})`);
    expect(readFileSync(join(workspace, decodeURIComponent(reference)))).toEqual(PNG);
  });
});
