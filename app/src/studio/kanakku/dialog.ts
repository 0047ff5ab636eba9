// The kanakku workbench: every mora, expanding series and partition that
// lands a phrase on sam for a tala, gati, cycles and eduppu, each insertable
// as konnakkol lines.

import { el } from "../../shell/frame";
import { studioContext } from "../frame/context";
import { fillContent, openStudioDialog, studioButton, trustedMarkup } from "../frame/dialog-kit";
import { buttonRow, captioned, controlRow, dialogTitle, hint, numberInput, selectOf } from "../composer/ui";
import { entryPreview, kanakkuBlock, kanakkuGatis, kanakkuView, talaChoices, type KanakkuMode } from "./model";
import { kanakkuTexts as text } from "./strings";

/** Opens the kanakku workbench. */
export function openKanakku(): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const talas = talaChoices();
  const tala = selectOf("kk-tala", talas.map((choice) => [choice.key, choice.name] as const), "adi");
  const gati = selectOf("kk-gati", kanakkuGatis.map((g) => [String(g), text.gati(g)] as const), "4");
  gati.title = text.gatiTip;
  const cycles = selectOf("kk-cycles", text.cycles.map((label, index) => [String(index + 1), label] as const));
  cycles.title = text.cyclesTip;
  const eduppu = numberInput("kk-eduppu", 0, 16, 0, "64px");
  eduppu.title = text.eduppuTip;
  const mode = selectOf("kk-mode", text.modes);
  const controls = controlRow(tala, gati, cycles, captioned(text.eduppu, eduppu), mode);

  const info = el("div");
  info.id = "kk-info";
  info.style.cssText = "font-size:12px;color:var(--muted);margin:10px 0 6px";
  const list = el("div");
  list.id = "kk-list";
  list.style.cssText = "max-height:260px;overflow:auto;display:flex;flex-direction:column;gap:6px";
  const close = studioButton(text.close, "kk-close");
  close.id = "kk-close";
  const line = hint();
  fillContent(line, trustedMarkup(text.line));
  const dialog = openStudioDialog([dialogTitle(text.title), line, controls, info, list, buttonRow(close)]);

  const refresh = (): void => {
    const choice = talas.find((entry) => entry.key === tala.value) ?? talas[0]!;
    const g = Number(gati.value);
    const view = kanakkuView({
      tala: choice, gati: g, cycles: Number(cycles.value), eduppuTyped: eduppu.value, mode: mode.value as KanakkuMode,
    });
    info.textContent = view.info;
    if (view.entries.length === 0) {
      const none = el("div", "kk-none", view.none);
      none.style.cssText = "font-size:12px;color:var(--muted)";
      list.replaceChildren(none);
      return;
    }
    list.replaceChildren(...view.entries.map((entry) => {
      const title = el("div", "kk-title", entry.title);
      title.style.cssText = "font-size:12px;font-weight:600";
      const preview = el("div", "kk-preview", entryPreview(entry, choice, g));
      preview.style.cssText = "font-family:var(--mono);font-size:11px;color:var(--muted);white-space:nowrap;overflow:hidden;text-overflow:ellipsis";
      const words = el("div", "", title, preview);
      words.style.cssText = "flex:1;min-width:0";
      const insert = studioButton(text.insert, "kk-ins");
      insert.addEventListener("click", () => {
        api.insertAtCursor(kanakkuBlock(entry, choice, g, view.eduppu));
        api.setStatus(text.inserted(entry.title));
      });
      const item = el("div", "kk-entry", words, insert);
      item.style.cssText = "display:flex;gap:8px;align-items:center;padding:6px 8px;border:1px solid var(--border);border-radius:8px";
      return item;
    }));
  };
  for (const control of [tala, gati, cycles, mode]) control.addEventListener("change", refresh);
  eduppu.addEventListener("input", refresh);
  refresh();
  close.addEventListener("click", dialog.close);
}
