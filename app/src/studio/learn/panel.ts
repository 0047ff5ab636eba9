// The learn-along player: a floating panel that plays a picked recording
// from an object address with the page's own audio element, loops between
// the marks A and B at a changed speed with the pitch kept, and transcribes
// the A–B region into a draft at the cursor. Ticked, "follow along" tracks
// the recording's pitch once in the analysis worker and lights the swara
// sung at the playing position on every screen refresh while it plays.

import { errorText } from "../../backend";
import { el } from "../../shell/frame";
import { decodeAudioFile } from "../audio-input";
import { analysisRate, progressText, type PitchTrack } from "../analysis";
import { studioContext } from "../frame/context";
import { openFloatingPanel, studioButton } from "../frame/dialog-kit";
import { pickAudioFiles, pickerIntro } from "../transcribe/picker";
import { analysisClient } from "../transcribe/roads";
import {
  loopTarget, markText, marksLine, regionOf, setMarkA, setMarkB, stripNames, sungSwaraAt, type Marks,
} from "./model";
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
  const follow = checkBox("la-follow", text.follow);
  follow.row.style.marginTop = "8px";
  follow.row.style.fontSize = "12px";
  const chips = stripNames.map((name, pitchClass) => {
    const chip = el("span", "la-pc", name);
    chip.dataset.pc = String(pitchClass);
    chip.style.cssText = "flex:1;text-align:center;padding:3px 0;border-radius:5px;border:1px solid var(--border);font-size:12px";
    return chip;
  });
  const strip = withId(el("div", "", ...chips), "la-strip");
  strip.style.cssText = "display:none;gap:3px;margin-top:6px";
  const current = withId(el("div", "", "▶ —"), "la-cur");
  current.style.cssText = "display:none;font-size:13px;font-weight:600;margin-top:4px;font-family:var(--mono, monospace)";
  const draft = withId(studioButton(text.draft), "la-draft");
  draft.style.cssText += ";width:100%;margin-top:10px;background:var(--accent);color:#fff;border-color:var(--accent)";
  const status = withId(el("div", "", text.ready), "la-status");
  status.style.cssText = "font-size:11px;color:var(--muted);margin-top:8px";

  const panel = openFloatingPanel([header, audio, controls, line, speed, rate, follow.row, strip, current, draft, status]);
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
        const onProgress = (fraction: number): void => {
          status.textContent = progressText(text.transcribing, fraction);
        };
        const { block } = await analysisClient().transcribe(samples.slice(from, to), request, { onProgress });
        studioContext.musicApi?.insertAtCursor(block);
        status.textContent = text.inserted(marks.a === undefined ? "start" : markText(marks.a), marks.b === undefined ? "end" : markText(marks.b));
      } catch (error) {
        status.textContent = text.failed(errorText(error));
      }
    })();
  });

  // Follow along: the pitch track and Sa, computed once for the panel's life.
  let followed: { track: PitchTrack; sa: number } | undefined;
  let analysing = false;
  let refresh = 0;
  let closed = false;
  const paint = (pitchClass: number | undefined, shown: string): void => {
    for (const chip of chips) {
      const lit = chip.dataset.pc === String(pitchClass);
      chip.style.background = lit ? "var(--accent)" : "var(--surface)";
      chip.style.color = lit ? "#fff" : "var(--fg)";
    }
    current.textContent = shown;
  };
  const resetHighlight = (): void => paint(undefined, "▶ —");
  const stopHighlight = (): void => {
    if (refresh !== 0) cancelAnimationFrame(refresh);
    refresh = 0;
  };
  const step = (): void => {
    refresh = 0;
    if (followed === undefined || audio.paused || !follow.box.checked) return;
    const sung = sungSwaraAt(followed.track.f0, followed.track.hopSec, followed.sa, audio.currentTime);
    paint(sung.pitchClass, sung.line);
    refresh = requestAnimationFrame(step);
  };
  const startHighlight = (): void => {
    if (refresh === 0 && followed !== undefined && follow.box.checked && !audio.paused) {
      refresh = requestAnimationFrame(step);
    }
  };
  const analyse = async (): Promise<void> => {
    if (followed !== undefined || analysing) return;
    analysing = true;
    status.textContent = text.analysing;
    try {
      const samples = await decodeAudioFile(file);
      if (samples === null) {
        if (!closed) status.textContent = text.unanalysable;
        return;
      }
      const onProgress = (fraction: number): void => {
        if (!closed) status.textContent = progressText(text.analysing, fraction);
      };
      const options = { sa: studioContext.musicSettings.defaultSa, raga: false };
      const { track, sa } = await analysisClient().analyse(samples, options, { onProgress });
      if (closed) return;
      followed = { track, sa };
      status.textContent = text.analysed(sa);
      startHighlight();
    } catch {
      if (!closed) status.textContent = text.unanalysable;
    } finally {
      analysing = false;
    }
  };
  resetHighlight();
  follow.box.addEventListener("change", () => {
    const on = follow.box.checked;
    strip.style.display = on ? "flex" : "none";
    current.style.display = on ? "block" : "none";
    if (on) {
      void analyse();
      startHighlight();
    } else {
      stopHighlight();
      resetHighlight();
    }
  });
  audio.addEventListener("play", startHighlight);
  audio.addEventListener("pause", stopHighlight);
  audio.addEventListener("ended", () => {
    stopHighlight();
    resetHighlight();
  });

  close.addEventListener("click", () => {
    closed = true;
    stopHighlight();
    try {
      audio.pause();
    } catch {
      // Nothing playing.
    }
    URL.revokeObjectURL(address);
    panel.close();
  });
}
