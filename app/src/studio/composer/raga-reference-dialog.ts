// The raga reference: every raga of the table, filterable by type, chakra,
// mood and text, with a button that plays its scale at the user's Sa.

import { el } from "../../shell/frame";
import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton, studioInputStyle } from "../frame/dialog-kit";
import { playScale, stopScale } from "../playback/scale-player";
import {
  chakraOption, filterReference, kritisOf, ragaCount, referenceDetail, referenceMoods, referenceRows,
  type ReferenceFilter,
} from "./model/raga-reference";
import { buttonRow, dialogTitle, muted, selectOf } from "./ui";

const defaultSaHz = 261.63;

function mono(...children: (string | Node)[]): HTMLElement {
  const element = el("div", "", ...children);
  element.style.cssText = "font-family:var(--mono);font-size:12px;margin-top:3px";
  return element;
}

export function openRagaReference(): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const filter: ReferenceFilter = { type: "all", chakra: 0, mood: "", text: "" };
  let speed = 0.9;
  let playing: string | undefined;

  const types = (["all", "melakarta", "janya"] as const).map((type) => {
    const button = studioButton(type === "all" ? "All" : type === "melakarta" ? "Melakarta" : "Janya", "rd-t");
    button.addEventListener("click", () => {
      filter.type = type;
      draw();
    });
    return { type, button };
  });
  const chakra = selectOf("rd-chakra", [["0", "All chakras"], ...Array.from({ length: 12 }, (_, i) => [String(i + 1), chakraOption(i + 1)] as const)]);
  const mood = selectOf("rd-mood", [["", "All moods"], ...referenceMoods.map((value) => [value, value] as const)]);
  const query = el("input");
  query.id = "rd-q";
  query.placeholder = "filter by name / mood / time…";
  query.style.cssText = studioInputStyle + ";flex:1;min-width:160px";
  const slider = Object.assign(el("input"), { id: "rd-speed", type: "range", min: "0.35", max: "1.5", step: "0.05", value: "0.9" });
  const shown = el("span", "", "0.90s");
  shown.id = "rd-speed-v";
  const count = el("div");
  count.id = "rd-count";
  count.style.cssText = "font-size:12px;color:var(--muted);margin:8px 0 4px";
  const list = el("div");
  list.id = "rd-list";
  list.style.cssText = "max-height:46vh;overflow-y:auto";
  const close = studioButton("Close", "rd-close");
  close.id = "rd-close";

  const typeRow = el("div", "", ...types.map((entry) => entry.button));
  typeRow.style.cssText = "display:flex;gap:6px;margin:6px 0";
  const filters = el("div", "", chakra, mood, query);
  filters.style.cssText = "display:flex;gap:6px;flex-wrap:wrap";
  const speedRow = el("div", "", "▶ speed ", muted("fast"), slider, muted("slow"), shown);
  speedRow.style.cssText = "display:flex;gap:6px;align-items:center;font-size:12px;margin-top:8px";
  const dialog = openStudioDialog([
    dialogTitle("Raga reference", muted(" — 72 melakartas + janyas")), typeRow, filters, speedRow, count, list, buttonRow(close),
  ]);

  chakra.addEventListener("change", () => {
    filter.chakra = Number(chakra.value);
    draw();
  });
  mood.addEventListener("change", () => {
    filter.mood = mood.value;
    draw();
  });
  query.addEventListener("input", () => {
    filter.text = query.value;
    draw();
  });
  slider.addEventListener("input", () => {
    speed = Number(slider.value);
    shown.textContent = `${speed.toFixed(2)}s`;
  });
  close.addEventListener("click", () => {
    stopScale();
    dialog.close();
  });

  const resetButtons = (): void => {
    for (const button of list.querySelectorAll<HTMLElement>(".rd-play")) button.textContent = "▶";
    for (const label of list.querySelectorAll<HTMLElement>(".rd-now")) label.textContent = "";
  };

  function draw(): void {
    stopScale();
    playing = undefined;
    for (const { type, button } of types) {
      button.style.borderColor = type === filter.type ? "var(--accent)" : "var(--border)";
    }
    const rows = filterReference(referenceRows, filter);
    count.textContent = ragaCount(rows.length);
    list.replaceChildren();
    if (rows.length === 0) {
      list.append(muted("no ragas match"));
      return;
    }
    for (const { key, raga } of rows) {
      const now = el("span", "rd-now");
      now.style.cssText = "margin-left:auto;color:var(--accent);font-family:var(--mono);font-size:12px";
      const play = studioButton("▶", "rd-play");
      play.title = "Play arohanam / avarohanam";
      const head = el("div", "", el("b", "", raga.name), now, play);
      head.style.cssText = "display:flex;gap:8px;align-items:center";
      const detail = muted(referenceDetail(raga));
      detail.style.cssText += ";display:block;font-size:11.5px";
      const entry = el("div", "", head, detail,
        mono(`ā: ${raga.arohanam.join(" ")}`, el("br"), `av: ${raga.avarohanam.join(" ")}`));
      entry.style.cssText = "padding:8px 0;border-bottom:1px solid var(--border)";
      if (raga.pakad !== undefined && raga.pakad !== "") {
        entry.append(el("div", "", muted("pakad: "), mono(raga.pakad)));
      }
      const kritis = kritisOf(raga);
      if (kritis.length > 0) {
        const line = el("div", "", `kritis: ${kritis.join(" · ")}`);
        line.style.cssText = "font-size:12px;margin-top:3px";
        entry.append(line);
      }
      play.addEventListener("click", () => {
        if (playing === key) {
          stopScale();
          play.textContent = "▶";
          now.textContent = "";
          playing = undefined;
          return;
        }
        stopScale();
        resetButtons();
        playing = key;
        play.textContent = "■";
        const sa = studioContext.musicSettings.defaultSa || defaultSaHz;
        void playScale(raga, sa, (name, index) => {
          if (index >= 0) {
            now.textContent = name;
            return;
          }
          play.textContent = "▶";
          now.textContent = "";
          if (playing === key) {
            playing = undefined;
          }
        }, speed);
      });
      list.append(entry);
    }
  }

  draw();
}
