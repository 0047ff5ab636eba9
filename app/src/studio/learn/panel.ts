// The learn-along player: a floating panel that plays a picked recording
// from an object address with the page's own audio element, loops between
// the marks A and B at a changed speed with the pitch kept, and transcribes
// the A–B region into a draft at the cursor.

import { errorText } from "../../backend";
import { el } from "../../shell/frame";
import { decodeAudioFile } from "../audio-input";
import { analysisRate } from "../analysis";
import { studioContext } from "../frame/context";
import { openFloatingPanel, studioButton } from "../frame/dialog-kit";
import { pickAudioFiles, pickerIntro } from "../transcribe/picker";
import { analysisClient } from "../transcribe/roads";
import { loopTarget, markText, marksLine, regionOf, setMarkA, setMarkB, type Marks } from "./model";
import { learnTexts as text } from "./strings";

function withId<T extends HTMLElement>(element: T, id: string): T {
  element.id = id;
  return element;
}

function checkBox(id: string, label: string): { row: HTMLLabelElement; box: HTMLInputElement } {
  const box = withId(el("input"), id);
  box.type = "checkbox";
  const row = el("label", "", box, label);
  row.style.cssText = "display:inline-flex;align-items:center;gap:5px;cursor:pointer";
  return { row, box };
}

/** Picks a recording and opens its player. */
export async function openLearnAlong(): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const [file] = await pickAudioFiles(
    pickerIntro(text.pickerTitle, text.pickerLine),
    false,
  );
  if (file === undefined) {
    return;
  }
  const address = URL.createObjectURL(file);
  const audio = withId(el("audio"), "la-audio");
  audio.controls = true;
  audio.preservesPitch = true;
  (audio as unknown as { webkitPreservesPitch?: boolean }).webkitPreservesPitch = true;
  audio.style.width = "100%";
  audio.src = address;

  const name = el("span", "", `🎧 ${file.name}`);
  name.style.cssText = "overflow:hidden;text-overflow:ellipsis;white-space:nowrap;font-weight:600";
  const close = withId(studioButton(text.close), "la-close");
  const header = el("div", "", name, close);
  header.style.cssText = "display:flex;justify-content:space-between;align-items:center;gap:8px;margin-bottom:8px";
  const setA = withId(studioButton(text.setA), "la-setA");
  const setB = withId(studioButton(text.setB), "la-setB");
  const clear = withId(studioButton(text.clear), "la-clear");
  const loop = checkBox("la-loop", text.loop);
  const controls = el("div", "", setA, setB, clear, loop.row);
  controls.style.cssText = "display:flex;align-items:center;gap:6px;margin:8px 0;font-size:12px";
  let marks: Marks = {};
  const line = withId(el("div", "", marksLine(marks)), "la-ab");
  line.style.cssText = "font-size:12px;font-family:var(--mono, monospace)";
  const rateValue = withId(el("span", "", "1.00×"), "la-rate-v");
  const rate = withId(el("input"), "la-rate");
  Object.assign(rate, { type: "range", min: "0.5", max: "1.5", step: "0.05", value: "1" });
  rate.style.width = "100%";
  const speed = el("div", "", text.speed, rateValue, " ", text.pitchKept);
  speed.style.cssText = "font-size:12px;margin-top:8px";
  const draft = withId(studioButton(text.draft), "la-draft");
  draft.style.cssText += ";width:100%;margin-top:10px;background:var(--accent);color:#fff;border-color:var(--accent)";
  const status = withId(el("div", "", text.ready), "la-status");
  status.style.cssText = "font-size:11px;color:var(--muted);margin-top:8px";

  const panel = openFloatingPanel([header, audio, controls, line, speed, rate, draft, status]);
  panel.box.parentElement!.style.width = "min(500px, 96vw)";

  const showMarks = (next: Marks): void => {
    marks = next;
    line.textContent = marksLine(marks);
  };
  setA.addEventListener("click", () => showMarks(setMarkA(marks, audio.currentTime)));
  setB.addEventListener("click", () => showMarks(setMarkB(marks, audio.currentTime)));
  clear.addEventListener("click", () => showMarks({}));
  audio.addEventListener("timeupdate", () => {
    const target = loopTarget(marks, audio.currentTime, loop.box.checked);
    if (target !== undefined) audio.currentTime = target;
  });
  loop.box.addEventListener("change", () => {
    const { a, b } = marks;
    if (loop.box.checked && a !== undefined && (audio.currentTime < a || (b !== undefined && audio.currentTime >= b))) {
      audio.currentTime = a;
    }
  });
  rate.addEventListener("input", () => {
    audio.playbackRate = Number(rate.value);
    rateValue.textContent = `${Number(rate.value).toFixed(2)}×`;
  });
  draft.addEventListener("click", () => {
    void (async () => {
      status.textContent = text.decoding;
      const samples = await decodeAudioFile(file);
      if (samples === null) {
        status.textContent = text.undecodable;
        return;
      }
      const { from, to } = regionOf(marks, samples.length, analysisRate);
      status.textContent = text.transcribing;
      await new Promise((resolve) => setTimeout(resolve, 0));
      const settings = studioContext.musicSettings;
      const request = { sa: settings.defaultSa, ragaName: settings.defaultRaga, talaName: settings.defaultTala, bpm: 0, studio: false };
      try {
        const { block } = await analysisClient().transcribe(samples.slice(from, to), request);
        studioContext.musicApi?.insertAtCursor(block);
        status.textContent = text.inserted(marks.a === undefined ? "start" : markText(marks.a), marks.b === undefined ? "end" : markText(marks.b));
      } catch (error) {
        status.textContent = text.failed(errorText(error));
      }
    })();
  });
  close.addEventListener("click", () => {
    try {
      audio.pause();
    } catch {
      // Nothing playing.
    }
    URL.revokeObjectURL(address);
    panel.close();
  });
}
