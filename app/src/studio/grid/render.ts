// A notation block as readers see it: header, kriya line, buttons, the swara
// grid with sections, sangatis and konnakkol lines, the Western remark and
// the advisory notes of validation. The same element serves the preview, the
// exports and the editor's live grids.

import { el } from "../../shell/frame";
import { checkNotationBlock, type NotationBlock } from "../notation";
import { renderBlockButtons } from "./buttons";
import { renderNotationHeader } from "./header";
import { hasNotes, kriyaLine, noteKey, westernRemark, westernSettings } from "./model/grid";
import { gridTexts } from "./model/strings";
import { renderKonnakkolLine, renderNotationRow } from "./row";

function renderGrid(block: NotationBlock, bad: ReturnType<typeof checkNotationBlock>["bad"]): HTMLDivElement {
  const grid = el("div", "cn-grid");
  const western = westernSettings(block.meta);
  let sangatis = 0;
  let lastKeys: string[] | undefined;
  let afterSangati = false;
  for (const item of block.items) {
    switch (item.kind) {
      case "section":
        sangatis = 0;
        lastKeys = undefined;
        afterSangati = false;
        grid.append(el("div", "cn-section", item.label));
        break;
      case "sangati":
        sangatis += 1;
        afterSangati = true;
        grid.append(el("div", "cn-sangati", item.label === "" ? gridTexts.sangati(sangatis) : item.label));
        break;
      case "konnakkol":
        grid.append(renderKonnakkolLine(item.sollus, block.meta, item.gati));
        break;
      case "row": {
        grid.append(renderNotationRow(item, bad, afterSangati ? lastKeys : undefined, western));
        lastKeys = item.cols.flatMap((cell) => (cell.kind === "note" && !cell.dur ? [noteKey(cell)] : []));
        afterSangati = false;
        break;
      }
    }
  }
  return grid;
}

/** The rendered element of a block; validates the block itself and never fails on a parsed block. */
export function renderNotationBlock(block: NotationBlock): HTMLDivElement {
  const check = checkNotationBlock(block);
  const root = el("div", "cn-block");
  const header = renderNotationHeader(block.meta);
  if (header !== null) {
    root.append(header);
  }
  const kriya = kriyaLine(block);
  if (kriya !== undefined) {
    const line = el("div", "cn-kriya", kriya.text);
    line.title = kriya.title;
    root.append(line);
  }
  if (hasNotes(block)) {
    root.append(renderBlockButtons(block, root));
  }
  root.append(renderGrid(block, check.bad));
  const remark = westernRemark(block.meta);
  if (remark !== undefined) {
    root.append(el("div", "cn-west-note", remark));
  }
  if (check.summary.length > 0) {
    const list = el("ul");
    list.append(...check.summary.map((message) => el("li", "", message)));
    root.append(el("div", "cn-warn", el("div", "cn-warn-head", gridTexts.advisories(check.summary.length)), list));
  }
  return root;
}
