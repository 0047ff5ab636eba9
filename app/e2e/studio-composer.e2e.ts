// The studio's composer and reference tools in the page: the transform and
// sahitya dialogs from a grid's buttons, the sangati and konnakkol commands
// from the palette, and the repertoire writing a set-list note. Each inserts
// into a real note that is then saved to disk.

import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import type { Locator, Page } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { editorText, openCard, openFolder, runCommand, text } from "./notes";
import { GRID_ITEMS, liveGrids, shoot } from "./studio-notes";

const status = (page: Page) => text(page, "#status");

/** The names of the sound commands the page sends from now on. */
function watchAudio(page: Page): string[] {
  const sounds: string[] = [];
  page.on("request", (request) => {
    const body = request.method() === "POST" ? request.postData() : null;
    const cmd = body === null ? undefined : (JSON.parse(body) as { cmd?: string }).cmd;
    if (cmd !== undefined && /audio/.test(cmd)) sounds.push(cmd);
  });
  return sounds;
}

/** Puts the main editor's cursor at a position of its text, found as the editor library finds its view. */
async function setCursor(page: Page, at: number | "end"): Promise<void> {
  await page.evaluate((where) => {
    type View = { state: { doc: { length: number } }; dispatch(spec: unknown): void };
    const view = (document.querySelector("#editor .cm-content") as unknown as { cmTile: { root: { view: View } } }).cmTile.root.view;
    const anchor = where === "end" ? view.state.doc.length : where;
    view.dispatch({ selection: { anchor } });
  }, at);
}

async function saveNote(page: Page, file: string): Promise<string> {
  await page.keyboard.press("Control+S");
  await expect.poll(() => status(page)).toBe("saved");
  return readFileSync(file, "utf8");
}

const SONG = "# Song\n\n```carnatic\nraga: Mayamalavagowla\ntala: Adi\nS R1 G3 M1 | P D1 | N3 S+ ||\n```\n\nend\n";

describe("block tools", () => {
  test.scoped({ notes: { "Song.md": SONG } });

  test("Transform inserts a re-snapped, re-keyed copy and Sahitya a copy with its syllables; the source stays", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Song", "Song.md");
    await expect.poll(() => liveGrids(page).count()).toBe(1);

    await liveGrids(page).locator(".cn-btn", { hasText: "⇄ Transform" }).click();
    await page.locator("#tf-raga").waitFor();
    expect(await text(page, "#tf-raga option")).toBe("— keep Mayamalavagowla —");
    expect(await text(page, "#tf-sruti option")).toBe("— keep default —");
    await page.selectOption("#tf-raga", "Mohanam");
    await page.selectOption("#tf-sruti", "C#4");
    await shoot(page, "composer-transform");
    await setCursor(page, "end");
    await page.click("#tf-go");
    await expect.poll(() => status(page)).toBe("inserted transformed copy");
    expect(await page.locator("#tf-raga").count()).toBe(0);

    await liveGrids(page).first().locator(".cn-btn", { hasText: "✎ Sahitya" }).click();
    const inputs = page.locator("#sy-rows input");
    await expect.poll(() => inputs.count()).toBe(8);
    await shoot(page, "composer-sahitya");
    // Enter moves on, Shift+Enter back, and the moves stop at the ends.
    await page.keyboard.type("pa");
    await page.keyboard.press("Enter");
    await page.keyboard.type("da");
    await page.keyboard.press("Shift+Enter");
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.type("ni");
    await setCursor(page, "end");
    await page.click("#sy-go");
    await expect.poll(() => status(page)).toBe("inserted notation with sahitya");

    const saved = await saveNote(page, join(workspace, "Song.md"));
    expect(saved.startsWith(SONG)).toBe(true);
    const blocks = saved.slice(SONG.length).split("```carnatic\n").slice(1).map((block) => block.split("\n```")[0]);
    // The leading N3 and the upper Sa both land on the upper Sa.
    expect(blocks[0]).toBe("raga: Mohanam\ntala: Adi\nsruti: C#4\nsystem: carnatic\nSw: S S G3 G3 | P P | S+ S+ ||");
    expect(blocks[1]).toBe("raga: Mayamalavagowla\ntala: Adi\nsystem: carnatic\nSw: S R1 G3 M1 | P D1 | N3 S+ ||\nSa: ni da _ _ _ _ _ _");
  });
});

describe("new composition", () => {
  test.scoped({ notes: { "New.md": "# New\n" } });

  test("the guided grid is inserted into the note from the palette", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "New", "New.md");
    await setCursor(page, "end");
    await runCommand(page, "Carnatic: new composition (guided grid)");
    await page.locator("#nc-title").waitFor();
    await page.fill("#nc-title", "Study <one>");
    await page.fill("#nc-raga", "Hamsadhwani");
    await page.selectOption("#nc-jaathi", "5");
    await shoot(page, "composer-new-composition");
    await page.click("#nc-go");
    await expect.poll(() => status(page)).toBe("inserted Adi grid (9 aksharas/avartana)");
    const saved = await saveNote(page, join(workspace, "New.md"));
    expect(saved).toContain("# New\n\n```carnatic\nraga: Hamsadhwani\ntala: Adi\ngati: 5\nkriti: Study <one>\nprovenance: user-authored\n\nsection: Pallavi\nSw: , , , , , | , , | , , ||\nSa: _ _ _ _ _ | _ _ | _ _ ||\n");
    await expect.poll(() => liveGrids(page).count()).toBe(1);
  });
});

describe("note palette and cell entry", () => {
  test.scoped({ notes: { "Pad.md": "# Pad\n\n```carnatic\n\n```\n" } });

  test("the palette and the cell entry write swaras at the cursor", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Pad", "Pad.md");
    await setCursor(page, "# Pad\n\n```carnatic\n".length);
    await runCommand(page, "Carnatic: note palette");
    await page.click(".pl-s >> text=S");
    await page.click(".pl-o >> text=Tara");
    await page.click(".pl-s >> text=R1");
    await page.click(".pl-m[title=Kampita]");
    await page.click(".pl-m >> text=‖ end");
    await page.click(".pl-m >> text=↵ line");
    await shoot(page, "composer-note-palette");
    await page.click("#pl-undo");
    await expect.poll(() => status(page)).toBe("use Ctrl+Z to undo palette inserts");
    await page.click("#pl-close");
    expect(await editorText(page)).toBe("# Pad\n\n```carnatic\n S R1+~ ||\n\n```\n");

    await runCommand(page, "Carnatic: cell entry (auto-advance grid)");
    await page.locator("#ce-grid").waitFor();
    expect(await page.locator("#ce-grid .ce-cell").count()).toBe(8);
    await page.keyboard.type("srgmpdn");
    await page.click(".ce-o >> text=Tara");
    await page.keyboard.type("s");
    await shoot(page, "composer-cell-entry");
    await page.keyboard.press("Enter");
    await expect.poll(() => status(page)).toBe("inserted avartana — grid cleared");
    expect(await page.locator("#ce-grid .ce-cell").allTextContents()).toEqual(Array(8).fill("·"));
    await page.click("#ce-close");
    const saved = await saveNote(page, join(workspace, "Pad.md"));
    expect(saved).toBe("# Pad\n\n```carnatic\n S R1+~ ||\nS R G M | P D | N S+ ||\n\n```\n");
  });
});

describe("palette commands", () => {
  const PIECE = "# Piece\n\n```carnatic\ntala: Adi\nsangati: 1\nS R G M | P D | N S ||\n\n```\n\n```hindustani\nS r g\n```\n";
  test.scoped({ notes: { "Piece.md": PIECE } });

  test("a new sangati copies the line above; konnakkol lands in the block, or after another system's block", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Piece", "Piece.md");

    // The cursor on the empty line under the swaras.
    await setCursor(page, PIECE.indexOf("||\n") + 3);
    await runCommand(page, "Carnatic: new sangati from previous line");
    await expect.poll(() => status(page)).toBe("added sangati 2 — edit the copy; the differences highlight automatically");
    expect(await editorText(page)).toContain("S R G M | P D | N S ||\n\nsangati: 2\nS R G M | P D | N S ||\n\n```");

    await runCommand(page, "Carnatic: konnakkol / percussion");
    await page.locator(".kk-j").first().waitFor();
    expect(await page.locator(".kk-j").allTextContents()).toEqual([
      "Tisra (3): Ta Ki Ta", "Chatusra (4): Ta Ka Dhi Mi", "Khanda (5): Ta Ka Ta Ki Ta",
      "Misra (7): Ta Ki Ta Ta Ka Dhi Mi", "Sankeerna (9): Ta Ka Dhi Mi Ta Ka Ta Ki Ta",
    ]);
    await shoot(page, "composer-konnakkol");
    await page.click(".kk-j >> nth=2");
    await expect.poll(() => status(page)).toBe("inserted konnakkol line");
    // The cursor stood behind the sangati's copy: the line goes on a line of its own there.
    expect(await editorText(page)).toContain("sangati: 2\nS R G M | P D | N S ||\n\nKo: Ta Ka Ta Ki Ta | Ta Ka Ta Ki Ta ||\n\n```");

    // Inside the hindustani block: a new carnatic block after its closing fence, the block left whole.
    const now = await editorText(page);
    await setCursor(page, now.indexOf("S r") + 2);
    await runCommand(page, "Carnatic: konnakkol / percussion");
    await page.click(".kk-j >> nth=0");
    await expect.poll(() => status(page)).toBe("inserted konnakkol line");
    const saved = await saveNote(page, join(workspace, "Piece.md"));
    expect(saved.endsWith("```hindustani\nS r g\n```\n```carnatic\ntala: Adi\ntempo: 80\n\nKo: Ta Ki Ta | Ta Ki Ta ||\n```\n\n")).toBe(true);
  });
});

describe("inserts at the end of a swara line with lyrics", () => {
  const KRITI = [
    "# Kriti", "", "```carnatic", "raga: Mohanam", "tala: Adi", "",
    "section: Pallavi",
    "Sw: S R G P | D S+ | D P ||",
    "Sa: a b c d | e f | g h ||",
    "Sw: G P D S+ | S+ D | P G ||",
    "Sa: i j k l | m n | o p ||",
    "",
    "section: Anupallavi",
    "Sw: P D S+ R+ | G+ R+ | S+ D ||",
    "Sa: q r s t | u v | w x ||",
    "Me: one two three four | five six | seven eight ||",
    "```", "",
  ].join("\n");
  test.scoped({ notes: { "Kriti.md": KRITI } });

  /** The syllables each row of the live grid shows, for the rows that show any. */
  const gridLyrics = (page: Page) =>
    liveGrids(page).locator(".cn-row").evaluateAll((rows) =>
      // A row is drawn in segments cut at its bars, each with its own piece of the lyric line.
      rows.flatMap((row) => {
        const cells = [...row.querySelectorAll(".cn-lyrics .cn-syl")];
        return cells.length === 0 ? [] : [cells.map((cell) => cell.textContent).join(" ")];
      }),
    );
  const lyrics = ["a b c d e f g h", "i j k l m n o p", "q r s t u v w x"];

  test("the sangati copy and the konnakkol line go under the row's lyrics, and every row keeps them", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Kriti", "Kriti.md");
    await expect.poll(() => gridLyrics(page)).toEqual(lyrics);

    await setCursor(page, KRITI.indexOf("\nSa: a b"));
    await runCommand(page, "Carnatic: new sangati from previous line");
    await expect.poll(() => status(page)).toBe("added sangati 1 — edit the copy; the differences highlight automatically");
    expect(await editorText(page)).toContain(
      "Sw: S R G P | D S+ | D P ||\nSa: a b c d | e f | g h ||\nsangati: 1\nSw: S R G P | D S+ | D P ||\n\nSw: G P D S+",
    );
    await expect.poll(() => liveGrids(page).locator(".cn-sangati").allTextContents()).toEqual(["1"]);
    expect(await gridLyrics(page)).toEqual(lyrics);

    const now = await editorText(page);
    await setCursor(page, now.indexOf("\nSa: q r"));
    await runCommand(page, "Carnatic: konnakkol / percussion");
    await page.click(".kk-j >> nth=2");
    await expect.poll(() => status(page)).toBe("inserted konnakkol line");
    expect(await editorText(page)).toContain(
      "Sa: q r s t | u v | w x ||\nMe: one two three four | five six | seven eight ||\nKo: Ta Ka Ta Ki Ta | Ta Ka Ta Ki Ta ||\n\n```",
    );
    await expect.poll(() => liveGrids(page).locator(".cn-konnakkol").count()).toBe(1);
    expect(await gridLyrics(page)).toEqual(lyrics);
    // The konnakkol line stands under the row it was inserted for, its meanings kept.
    const order = await liveGrids(page).locator(GRID_ITEMS).evaluateAll((items) =>
      items.map((item) => (item.classList.contains("cn-row") ? `row${item.querySelector(".cn-meaning") === null ? "" : "+Me"}` : item.className)),
    );
    expect(order.slice(-3)).toEqual(["cn-section", "row+Me", "cn-konnakkol"]);
    await liveGrids(page).locator(".cn-konnakkol").scrollIntoViewIfNeeded();
    await shoot(page, "composer-inserts-under-lyrics");
    expect(await saveNote(page, join(workspace, "Kriti.md"))).toBe(await editorText(page));
  });
});

describe("repertoire", () => {
  test.scoped({
    notes: {
      "My Song (live).md": "# My Song (live)\n\n```carnatic\nraga: Kalyani\ntala: Adi\ncomposer: Tyagaraja\nS R G\n```\n",
      "Other.md": "# Other\n\n```carnatic\nraga: Todi\ntala: Rupaka\nS R G\n```\n",
      "Plain.md": "# Plain\n\nno notation\n",
      "Set-list.md": "# Set-list\n\nkeep me\n",
    },
  });

  test("groups, filters, and writes a new set-list note whose links work for any name", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await runCommand(page, "Carnatic: repertoire & set-lists");
    await page.locator("#rp-list").waitFor();
    expect(await page.locator("#rp-list .rp-open").allTextContents()).toEqual(["My Song (live)", "Other"]);
    await page.fill("#rp-q", "todi");
    expect(await page.locator("#rp-list .rp-open").allTextContents()).toEqual(["Other"]);
    await page.fill("#rp-q", "");
    await page.click(".rp-f >> text=Composer");
    expect(await page.locator("#rp-list > div").first().textContent()).toBe("Tyagaraja (1)");

    await page.click(".rp-chk >> nth=0");
    await page.click(".rp-chk >> nth=1");
    expect(await text(page, "#rp-basket")).toContain("Set-list (2)");
    expect(await text(page, "#rp-basket")).toContain("✓ Pacing: no adjacent repeats");
    await shoot(page, "composer-repertoire");
    // A file written after the listing was read is not overwritten either.
    writeFileSync(join(workspace, "Set-list 2.md"), "written elsewhere\n");
    await page.click("#rp-make");
    await expect.poll(() => status(page)).toBe("created “Set-list 3”");
    expect(readFileSync(join(workspace, "Set-list.md"), "utf8")).toBe("# Set-list\n\nkeep me\n");
    expect(readFileSync(join(workspace, "Set-list 2.md"), "utf8")).toBe("written elsewhere\n");
    const note = readFileSync(join(workspace, "Set-list 3.md"), "utf8");
    expect(note).toContain("1. [My Song (live)](<My Song (live).md>) — Kalyani · Adi\n2. [Other](<Other.md>) — Todi · Rupaka\n\n## Balance\n");
  });
});

describe("set-list links", () => {
  const piece = (title: string, raga: string) => `# ${title}\n\n\`\`\`carnatic\nraga: ${raga}\ntala: Adi\nS R G\n\`\`\`\n`;
  test.scoped({
    notes: {
      "Compositions/Mohana Varnam.md": piece("Mohana Varnam", "Mohanam"),
      "Compositions/Kriti (Adi).md": piece("Kriti (Adi)", "Kalyani"),
    },
  });

  test("lead to their notes in the preview and in the exported page, and the note shows no stray path", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await runCommand(page, "Carnatic: repertoire & set-lists");
    await page.locator("#rp-list").waitFor();
    await page.click(".rp-chk >> nth=0");
    await page.click(".rp-chk >> nth=1");
    await page.click("#rp-make");
    await expect.poll(() => status(page)).toBe("created “Set-list”");
    const written = readFileSync(join(workspace, "Set-list.md"), "utf8");
    expect(written).toContain("](<Compositions/Kriti (Adi).md>) — Kalyani · Adi\n");
    expect(written).toContain("](<Compositions/Mohana Varnam.md>) — Mohanam · Adi\n");

    // Where a link of the note leads, read as the page reads an address relative to the note's folder.
    const folder = pathToFileURL(join(workspace, "/")).href;
    const leadsTo = (href: string | null | undefined) => fileURLToPath(new URL(href ?? "", folder));
    const expectLinksToTheNotes = async (links: Locator) => {
      const found = await links.evaluateAll((anchors) => anchors.map((anchor) => [anchor.textContent, anchor.getAttribute("href")]));
      expect(found.map(([title]) => title).sort()).toEqual(["Kriti (Adi)", "Mohana Varnam"]);
      for (const [title, href] of found) {
        expect(leadsTo(href)).toBe(join(workspace, "Compositions", `${title}.md`));
      }
    };

    await openCard(page, "Set-list", "Set-list.md");
    expect(await text(page, "#probCount")).toBe("0");
    await page.click("#previewBtn");
    const preview = page.locator("#preview .pv");
    await expect.poll(() => preview.locator("ol li").count()).toBe(2);
    expect((await preview.locator("ol li").allTextContents()).sort()).toEqual(["Kriti (Adi) — Kalyani · Adi", "Mohana Varnam — Mohanam · Adi"]);
    await expectLinksToTheNotes(preview.locator("ol a"));
    // A link to a note in the preview keeps the window on the note, as every relative link there does.
    await preview.locator("ol a", { hasText: "Kriti (Adi)" }).click();
    await page.waitForTimeout(300);
    expect(page.url()).toBe(bridge.url);
    await shoot(page, "set-list-preview");
    await page.click("#previewBtn");

    const file = join(workspace, "Set-list.html");
    await bridge.hook("dialog", { kind: "save", answer: file });
    await page.click("#export");
    await expect.poll(() => status(page)).toBe("exported HTML");
    const exported = await page.context().newPage();
    await exported.goto(pathToFileURL(file).href);
    await expectLinksToTheNotes(exported.locator("ol a"));
    expect((await exported.locator("ol li").allTextContents()).join("\n")).not.toContain(".md");
    if (process.env.ORLUMI_SCREENSHOTS) {
      await exported.screenshot({ path: join(process.env.ORLUMI_SCREENSHOTS, "set-list-export.png") });
    }
    // Followed in a browser, the link reaches the note's file.
    const reached = exported.waitForRequest((request) => request.url().startsWith("file://") && request.url().endsWith(".md"));
    await exported.locator("ol a", { hasText: "Kriti (Adi)" }).click();
    expect(fileURLToPath((await reached).url())).toBe(join(workspace, "Compositions", "Kriti (Adi).md"));
    await exported.close();

    // The piece's backlinks name the set-list.
    await openCard(page, "Mohana Varnam", "Mohana Varnam.md");
    await page.click(".side-tab[data-tab=backlinks]");
    await expect.poll(() => page.locator("#pane-backlinks .bl-title").allTextContents()).toEqual(["Set-list"]);
  });
});

test("the notation guide lists every section and the gamaka table, and closes", async ({ page }) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  await runCommand(page, "Carnatic: guide / help");
  await page.locator("#ch-close").waitFor();
  const body = await page.locator("#ch-close").evaluate((button) => button.closest("div[style*='max-height']")?.textContent ?? "");
  expect(body).toContain("📖 Carnatic guide");
  for (const heading of ["Quick start", "Gamakas (ornaments)", "Tools — Reference", "Export"]) {
    expect(body).toContain(heading);
  }
  expect(body).toContain("~ Kampita — oscillation around the svara (the common gamaka)");
  await shoot(page, "composer-guide");
  await page.click("#ch-close");
  expect(await page.locator("#ch-close").count()).toBe(0);
});

test("the raga reference filters by type, chakra and text, and plays a raga's scale", async ({ page }) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  const sounds = watchAudio(page);
  await runCommand(page, "Carnatic: raga reference");
  await page.locator("#rd-list").waitFor();
  expect(await text(page, "#rd-count")).toBe("90 ragas");
  await page.click(".rd-t >> text=Melakarta");
  await page.selectOption("#rd-chakra", "2");
  expect(await text(page, "#rd-count")).toBe("6 ragas");
  await page.fill("#rd-q", "MORNING");
  expect(await text(page, "#rd-count")).toBe("1 raga");
  expect(await text(page, "#rd-list b")).toBe("Hanumatodi (Todi)");
  expect(await text(page, "#rd-list")).toContain("kritis: Rave Himagiri Kumari (Sastri)");

  await page.fill("#rd-q", "");
  await page.click(".rd-play >> nth=0");
  expect(await text(page, ".rd-play >> nth=0")).toBe("■");
  await expect.poll(() => text(page, ".rd-now >> nth=0"), { timeout: 8000 }).toBe("S");
  expect(sounds).toContain("play_audio");
  await shoot(page, "composer-raga-reference");
  // Another row's ▶ takes over: the first row is reset.
  await page.click(".rd-play >> nth=1");
  expect(await page.locator(".rd-play").allTextContents()).toEqual(["▶", "■", "▶", "▶", "▶", "▶"]);
  expect(await text(page, ".rd-now >> nth=0")).toBe("");
  await page.click("#rd-close");
  expect(sounds.at(-1)).toBe("stop_audio");
});

test("the gamaka guide lists the five symbols and plays a demonstration of one", async ({ page }) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  const sounds = watchAudio(page);
  await runCommand(page, "Carnatic: gamaka guide");
  await page.locator(".gg-d").first().waitFor();
  expect(await page.locator(".gg-d").count()).toBe(5);
  await shoot(page, "composer-gamaka-guide");
  await page.click(".gg-d >> nth=0");
  await expect.poll(() => sounds.includes("play_audio"), { timeout: 8000 }).toBe(true);
  await page.click("#gg-close");
  await expect.poll(() => sounds.at(-1)).toBe("stop_audio");
  expect(await page.locator(".gg-d").count()).toBe(0);
});
