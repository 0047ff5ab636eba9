// The studio's notation guide: one scrolling dialog of static text; only the
// gamaka list comes from the gamaka table.

import { el } from "../../shell/frame";
import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton } from "../frame/dialog-kit";
import { gamakaSymbols } from "../notation";
import { guideSections, guideSubtitle, guideTitle, type GuidePiece } from "./guide-text";
import { composerTexts } from "./strings";
import { buttonRow, code, dialogTitle, muted } from "./ui";

function paragraph(pieces: readonly (GuidePiece | Node)[]): HTMLElement {
  const element = el("p", "", ...pieces.map((piece) => (typeof piece === "string" || piece instanceof Node ? piece : code(piece.code))));
  element.style.cssText = "font-size:12.5px;line-height:1.6;margin:4px 0";
  return element;
}

export function openNotationGuide(): void {
  if (studioContext.musicApi === undefined) {
    return;
  }
  const body: HTMLElement[] = [];
  for (const section of guideSections) {
    const heading = el("div", "", section.heading);
    heading.style.cssText =
      "font-size:11px;font-weight:800;text-transform:uppercase;letter-spacing:.05em;color:var(--muted);border-top:1px solid var(--border);padding-top:10px;margin:14px 0 6px";
    body.push(heading, ...section.paragraphs.map(paragraph));
    if (section.gamakas) {
      for (const [symbol, gamaka] of gamakaSymbols) {
        body.push(paragraph([code(symbol), " ", el("b", "", gamaka.name), ` — ${gamaka.desc}`]));
      }
    }
    for (const [name, description] of section.tools ?? []) {
      body.push(paragraph([el("b", "", name), " ", muted(`— ${description}`)]));
    }
  }
  const subtitle = muted(guideSubtitle);
  subtitle.style.cssText += ";display:block;font-size:12px";
  const close = studioButton(composerTexts.close, "ch-close");
  close.id = "ch-close";
  const dialog = openStudioDialog([dialogTitle(guideTitle), subtitle, ...body, buttonRow(close)]);
  close.addEventListener("click", dialog.close);
}
