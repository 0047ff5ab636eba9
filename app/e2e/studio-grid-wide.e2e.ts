// A notation block wider than the pane it stands in scrolls inside its own
// box: the editor and the preview keep the pane's width, and the note's
// prose wraps there, at the window's default size and after resizing.

import { mkdirSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { expect, test } from "./fixtures";
import { openCard, openFolder } from "./notes";
import { LONG_PROSE, liveGrids, WIDE_BLOCK } from "./studio-notes";

const shots = process.env.ORLUMI_SCREENSHOTS;

test.scoped({ notes: { "Wide.md": WIDE_BLOCK } });

/** Where the wide block is looked at: the pane that scrolls, the box of its text column, the block and the prose line. */
interface Pane {
  name: string;
  scroller: string;
  column: string;
  block: string;
  prose: string;
}

const editor: Pane = {
  name: "editor",
  scroller: "#editor .cm-scroller",
  column: "#editor .cm-content",
  block: "#editor .cm-content .cn-block",
  prose: "#editor .cm-line",
};

const preview: Pane = {
  name: "preview",
  scroller: "#preview",
  column: "#preview .pv",
  block: "#preview .pv .cn-block",
  prose: "#preview .pv p",
};

/**
 * What breaks the pane's width, as sentences (none when it holds): the pane scrolls sideways, the text column or the
 * block reaches past the pane or the column, the block does not scroll by itself, the prose line runs past the
 * column or does not wrap.
 */
function widthFaults(page: Page, pane: Pane): Promise<string[]> {
  return page.evaluate(
    ({ pane, prose }) => {
      const faults: string[] = [];
      const one = (selector: string, text?: string): HTMLElement => {
        const found = [...document.querySelectorAll<HTMLElement>(selector)].find((element) => text === undefined || element.textContent === text);
        if (found === undefined) throw new Error(`${pane.name}: nothing matches ${selector}`);
        return found;
      };
      const scroller = one(pane.scroller);
      const column = one(pane.column);
      const block = one(pane.block);
      const line = one(pane.prose, prose);
      const box = (element: Element) => element.getBoundingClientRect();
      // The text column's content box: inside its padding.
      const style = getComputedStyle(column);
      const columnLeft = box(column).left + parseFloat(style.paddingLeft);
      const columnRight = box(column).right - parseFloat(style.paddingRight);
      if (scroller.scrollWidth > scroller.clientWidth + 1) {
        faults.push(`the ${pane.name} scrolls sideways: ${scroller.scrollWidth} px of content in ${scroller.clientWidth}`);
      }
      if (box(column).right > box(scroller).left + scroller.clientWidth + 1) {
        faults.push(`the text column ends ${(box(column).right - box(scroller).left - scroller.clientWidth).toFixed(0)} px past the pane`);
      }
      if (box(block).left < columnLeft - 1 || box(block).right > columnRight + 1) {
        faults.push(`the block spans ${box(block).left.toFixed(0)}–${box(block).right.toFixed(0)}, the column ${columnLeft.toFixed(0)}–${columnRight.toFixed(0)}`);
      }
      if (block.scrollWidth <= block.clientWidth) {
        faults.push(`the block does not scroll by itself (${block.scrollWidth} px in ${block.clientWidth})`);
      }
      if (box(line).right > columnRight + 1) {
        faults.push(`the prose line ends ${(box(line).right - columnRight).toFixed(0)} px past the column`);
      }
      if (box(line).height < 1.5 * parseFloat(getComputedStyle(line).lineHeight)) {
        faults.push(`the prose line is ${box(line).height.toFixed(0)} px high: it did not wrap at the pane's width`);
      }
      return faults;
    },
    { pane, prose: LONG_PROSE },
  );
}

test("a block wider than the pane scrolls inside its own box, and the note's prose wraps at the pane, in the editor and the preview", async ({
  page, bridge, workspace,
}) => {
  await page.setViewportSize({ width: 1000, height: 720 });
  await openFolder(page, bridge, workspace);
  await openCard(page, "Wide", "Wide.md");
  await expect.poll(() => liveGrids(page).count()).toBe(1);
  expect(await widthFaults(page, editor), "editor, 1000 × 720").toEqual([]);
  if (shots) {
    mkdirSync(shots, { recursive: true });
    await liveGrids(page).first().scrollIntoViewIfNeeded();
    for (const theme of ["light", "dark"]) {
      if (theme === "dark") await page.click("#theme");
      await page.screenshot({ path: join(shots, `wide-block-editor-${theme}.png`) });
    }
    await page.click("#theme");
  }
  // The editor follows the window both ways: a pane once wide enough for the grid does not keep that width.
  for (const [width, height] of [[1500, 900], [1000, 720], [800, 600]] as const) {
    await page.setViewportSize({ width, height });
    await expect.poll(() => widthFaults(page, editor), { message: `editor, ${width} × ${height}` }).toEqual([]);
  }

  await page.setViewportSize({ width: 1000, height: 720 });
  await page.click("#previewBtn");
  await page.locator("#preview:not(.hidden):not([aria-busy]) .pv .cn-block").waitFor();
  expect(await widthFaults(page, preview), "preview, 1000 × 720").toEqual([]);
  if (shots) {
    for (const theme of ["light", "dark"]) {
      if (theme === "dark") await page.click("#theme");
      await page.screenshot({ path: join(shots, `wide-block-preview-${theme}.png`) });
    }
  }
  for (const [width, height] of [[1500, 900], [800, 600]] as const) {
    await page.setViewportSize({ width, height });
    await expect.poll(() => widthFaults(page, preview), { message: `preview, ${width} × ${height}` }).toEqual([]);
  }
});
