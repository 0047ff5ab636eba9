// The typeset dialog: the block's publication drawing, saved as SVG or PNG.

import { el } from "../../shell/frame";
import { openStudioDialog, studioButton } from "../frame/dialog-kit";
import { westernMode, type NotationBlock } from "../notation";
import { exportTypesetPng, exportTypesetSvg } from "./flow";
import { typesetTexts as text } from "./strings";
import { renderTypesetSvg } from "./typeset";

/** Opens the typeset preview of a block with its two exports. */
export function openTypesetDialog(block: NotationBlock): void {
  const title = el("span", "", text.title);
  title.style.cssText = "font-weight:700;flex:1";
  const svg = studioButton(text.svg, "ty-svg");
  svg.id = "ty-svg";
  const png = studioButton(text.png, "ty-png");
  png.id = "ty-png";
  const close = studioButton(text.close, "ty-close");
  close.id = "ty-close";
  close.style.borderColor = "var(--accent)";
  close.style.color = "var(--accent)";
  const head = el("div", "", title, svg, png, close);
  head.style.cssText = "display:flex;align-items:center;gap:8px";

  // The drawing is shown as an image of itself: nothing of a note's text can
  // become live markup in the page, and it looks exactly as the file will.
  const image = el("img");
  image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(renderTypesetSvg(block))}`;
  image.style.cssText = "display:block;max-width:none";
  const drawing = el("div", "ty-drawing", image);
  drawing.style.cssText = "margin-top:10px;overflow:auto;max-height:64vh;border:1px solid var(--border);border-radius:8px;background:#fff;padding:6px";

  const note = el("div", "", text.note + (westernMode(block.meta) === undefined ? "" : text.noteWestern) + text.noteEnd);
  note.style.cssText = "margin-top:8px;font-size:11px;color:var(--muted)";

  const dialog = openStudioDialog([head, drawing, note]);
  dialog.box.style.width = "min(900px,96vw)";
  svg.addEventListener("click", () => void exportTypesetSvg(block));
  png.addEventListener("click", () => void exportTypesetPng(block));
  close.addEventListener("click", dialog.close);
}
