// The transcribe dialog: Sa, raga, tala and tempo choices, the HD
// separation switch, and the two ways in, a recording from the microphone
// and a picked file. Built from elements; names from the tables enter as
// option values, never markup.

import { el } from "../../shell/frame";
import { abortMicCapture, startMicCapture } from "../audio-input";
import { studioContext } from "../frame/context";
import { dialogFrame, fillContent, studioButton, studioDialogPlace, studioInputStyle, trustedMarkup } from "../frame/dialog-kit";
import { ragaNameList, talaNameList } from "../notation";
import { elapsedText, fieldHint, readTranscriptionRequest, saChoiceText, saPitchChoices } from "./model";
import { transcribeFile, transcribeMicRecording } from "./roads";
import { transcribeTexts as text } from "./strings";

const place = { ...studioDialogPlace, top: "14vh", width: "min(420px,92vw)" };
const knownColour = "#22c55e";

function field(label: string, hint: HTMLElement | undefined, control: HTMLElement): HTMLElement {
  const head = el("div", "", el("span", "", label));
  head.style.cssText = "display:flex;justify-content:space-between;gap:8px;margin:10px 0 4px;font-size:12px;color:var(--muted)";
  if (hint !== undefined) {
    head.append(hint);
  }
  control.style.cssText = `${studioInputStyle};width:100%;box-sizing:border-box`;
  return el("div", "", head, control);
}

function suggestions(id: string, names: readonly string[]): HTMLDataListElement {
  const list = el("datalist");
  list.id = id;
  list.append(...names.map((name) => Object.assign(el("option"), { value: name })));
  return list;
}

function textInput(id: string, placeholder: string, value: string, listId: string): HTMLInputElement {
  const input = el("input");
  input.id = id;
  input.placeholder = placeholder;
  input.value = value;
  input.setAttribute("list", listId);
  return input;
}

function checkBox(id: string, ...label: (string | Node)[]): { row: HTMLElement; box: HTMLInputElement } {
  const box = el("input");
  box.type = "checkbox";
  box.id = id;
  const row = el("label", "", box, ...label);
  row.style.cssText = "display:flex;align-items:center;gap:6px;margin:8px 0 2px;cursor:pointer";
  return { row, box };
}

let closeOpen: (() => void) | undefined;

/** Opens the transcribe dialog. */
export function openTranscribeDialog(): void {
  if (studioContext.musicApi === undefined) {
    return;
  }
  closeOpen?.();
  const settings = studioContext.musicSettings;

  const sa = el("select");
  sa.id = "tr-sa";
  sa.append(Object.assign(el("option", "", text.saAuto), { value: "0" }));
  sa.append(...saPitchChoices.map((choice) => Object.assign(el("option", "", saChoiceText(choice)), { value: choice.value })));

  const ragaHint = el("span");
  ragaHint.id = "tr-raga-hint";
  const raga = textInput("tr-raga", text.ragaPlaceholder, settings.defaultRaga, "tr-raga-list");
  const talaHint = el("span");
  talaHint.id = "tr-tala-hint";
  const tala = textInput("tr-tala", text.talaPlaceholder, settings.defaultTala, "tr-tala-list");

  const bpm = el("input");
  bpm.id = "tr-bpm";
  bpm.type = "number";
  bpm.min = "20";
  bpm.max = "400";
  bpm.value = String(settings.defaultTempo);
  const bpmAuto = checkBox("tr-bpm-auto", text.tempoAuto);
  const studio = checkBox("tr-studio", text.studioLabel, el("b", "", text.studioBold));
  const studioLine = el("div", "", text.studioLine);
  studioLine.style.cssText = "font-size:11px;color:var(--muted);margin-left:22px";

  const cancel = studioButton(text.cancel);
  cancel.id = "tr-cancel";
  const record = studioButton(text.record);
  record.id = "tr-record";
  const choose = studioButton(text.chooseFile);
  choose.id = "tr-file";
  choose.style.background = "var(--accent)";
  choose.style.color = "#fff";
  choose.style.borderColor = "var(--accent)";
  const picker = el("input");
  picker.type = "file";
  picker.accept = "audio/*";
  picker.hidden = true;
  const buttons = el("div", "", cancel, record, choose, picker);
  buttons.style.cssText = "display:flex;justify-content:flex-end;gap:8px;margin-top:14px";

  const title = el("div", "", text.title);
  title.style.cssText = "font-weight:600;font-size:15px;margin-bottom:6px";
  const intro = el("div");
  fillContent(intro, trustedMarkup(text.intro));
  intro.style.cssText = "font-size:12px;color:var(--muted);line-height:1.45";

  // Its own frame: a press outside closes it only while nothing records.
  const { overlay, box } = dialogFrame(place);
  box.className = "transcribe-dialog";
  box.style.fontSize = "13px";
  box.append(
    title, intro,
    field(text.saLabel, undefined, sa),
    field(text.ragaLabel, ragaHint, raga), suggestions("tr-raga-list", ragaNameList),
    field(text.talaLabel, talaHint, tala), suggestions("tr-tala-list", talaNameList),
    field(text.tempoLabel, undefined, bpm), bpmAuto.row,
    studio.row, studioLine, buttons,
  );

  const judge = (): void => {
    for (const [kind, input, hint] of [["raga", raga, ragaHint], ["tala", tala, talaHint]] as const) {
      const judged = fieldHint(kind, input.value);
      hint.textContent = judged.text;
      hint.style.color = judged.known ? knownColour : "var(--muted)";
    }
  };
  raga.addEventListener("input", judge);
  tala.addEventListener("input", judge);
  judge();

  const request = () =>
    readTranscriptionRequest({ sa: sa.value, raga: raga.value, tala: tala.value, bpm: bpm.value, bpmAuto: bpmAuto.box.checked, studio: studio.box.checked });

  let clock: ReturnType<typeof setInterval> | undefined;
  // "starting" while the microphone is being granted: Cancel then closes the stream it brings.
  let state: "idle" | "starting" | "recording" = "idle";
  // However the dialog goes (Cancel, or replaced by a new one), a recording it started ends with it.
  const close = (): void => {
    if (state !== "idle") void abortMicCapture();
    if (clock !== undefined) clearInterval(clock);
    overlay.remove();
    if (closeOpen === close) closeOpen = undefined;
  };
  closeOpen = close;

  overlay.addEventListener("mousedown", (event) => {
    if (event.target === overlay && state === "idle") close();
  });
  cancel.addEventListener("click", close);
  record.addEventListener("click", () => {
    if (state === "idle") {
      state = "starting";
      record.disabled = true;
      void startMicCapture((status) => studioContext.musicApi?.setStatus(status)).then((started) => {
        record.disabled = false;
        if (!overlay.isConnected) return;
        if (!started) {
          state = "idle";
          return;
        }
        state = "recording";
        choose.disabled = true;
        record.style.background = "var(--danger, #dc2626)";
        record.style.color = "#fff";
        const began = Date.now();
        clock = setInterval(() => {
          record.textContent = text.stop(elapsedText(Date.now() - began));
        }, 500);
      });
      return;
    }
    if (state !== "recording") return;
    state = "idle";
    const asked = request();
    close();
    void transcribeMicRecording(asked);
  });
  choose.addEventListener("click", () => picker.click());
  picker.addEventListener("change", () => {
    const file = picker.files?.[0];
    if (file === undefined) return;
    const asked = request();
    close();
    void transcribeFile(file, asked);
  });

  document.body.append(overlay);
}
