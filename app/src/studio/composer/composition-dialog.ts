// The guided composition: asks for the outline of a new piece and inserts an
// empty celled grid for it in three sections.

import { el } from "../../shell/frame";
import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton, studioInputStyle } from "../frame/dialog-kit";
import { ragaNameList, talaNameList } from "../notation";
import { compositionText } from "./model/composition";
import { accentButton, buttonRow, code, dialogTitle, hint, selectOf } from "./ui";

function field(label: string, control: HTMLElement): HTMLElement {
  const caption = el("span", "", label);
  caption.style.cssText = "font-size:12px;font-weight:600;width:120px";
  const row = el("label", "", caption, control);
  row.style.cssText = "display:flex;align-items:center;gap:10px;margin:6px 0";
  return row;
}

function input(id: string, placeholder: string, value = "", list?: string): HTMLInputElement {
  const element = Object.assign(el("input"), { id, placeholder, value });
  element.style.cssText = studioInputStyle + ";flex:1";
  if (list !== undefined) element.setAttribute("list", list);
  return element;
}

function suggestions(id: string, names: readonly string[]): HTMLDataListElement {
  const list = el("datalist");
  list.id = id;
  list.append(...names.map((name) => Object.assign(el("option"), { value: name })));
  return list;
}

function wide(id: string, options: readonly (readonly [string, string])[], selected: string): HTMLSelectElement {
  const element = selectOf(id, options, selected);
  element.style.flex = "1";
  return element;
}

/** A chosen number, or the default when it cannot be read. */
function chosen(element: HTMLSelectElement, fallback: number): number {
  const value = Number.parseInt(element.value, 10);
  return Number.isFinite(value) && value > 0 ? value : fallback;
}

export function openNewComposition(): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const title = input("nc-title", "e.g. Vatapi Ganapatim");
  const composer = input("nc-composer", "e.g. Muthuswami Dikshitar");
  const raga = input("nc-raga", "e.g. Hamsadhwani", "", "nc-ragas");
  const tala = input("nc-tala", "e.g. Adi", "Adi", "nc-talas");
  const jaathi = wide("nc-jaathi", [["3", "Tisra (3)"], ["4", "Chatusra (4)"], ["5", "Khanda (5)"], ["7", "Misra (7)"], ["9", "Sankeerna (9)"]], "4");
  const kale = wide("nc-kale", [["1", "1 (single)"], ["2", "2 (double)"]], "1");
  const avartanas = wide("nc-av", [["1", "1"], ["2", "2"]], "1");
  const lyrics = Object.assign(el("input"), { id: "nc-lyr", type: "checkbox", checked: true });
  const lyricsLabel = el("label", "", lyrics, " include Sa: row");
  lyricsLabel.style.cssText = "font-size:12px;flex:1";
  const cancel = studioButton("Cancel", "nc-cancel");
  cancel.id = "nc-cancel";
  const go = accentButton("Insert grid", "nc-go");
  go.id = "nc-go";
  const dialog = openStudioDialog([
    dialogTitle("✍ New composition"),
    field("Title", title), field("Composer", composer), field("Raga", raga), field("Tala", tala),
    field("Jaathi (laghu)", jaathi), field("Kale", kale), field("Avarthas / line", avartanas), field("Lyrics line", lyricsLabel),
    suggestions("nc-ragas", ragaNameList), suggestions("nc-talas", talaNameList),
    hint("Generates a celled grid (bars at anga boundaries) with Pallavi/Anupallavi/Charanam — fill the ", code(","),
      " cells with swaras."),
    buttonRow(cancel, go),
  ]);
  cancel.addEventListener("click", dialog.close);
  go.addEventListener("click", () => {
    const result = compositionText({
      title: title.value.trim(),
      composer: composer.value.trim(),
      raga: raga.value.trim(),
      tala: tala.value.trim(),
      jaathi: chosen(jaathi, 4),
      kale: chosen(kale, 1),
      avartanas: chosen(avartanas, 1),
      lyrics: lyrics.checked,
    });
    api.insertAtCursor(result.text);
    api.setStatus(`inserted ${result.tala} grid (${result.aksharas} aksharas/avartana)`);
    dialog.close();
  });
  title.focus();
}
