// The voice tuner: the microphone in its own audio context, read through an
// analyser once per screen refresh; the nearest swara to Sa, a cents needle
// and the frequency. The stream ends whenever the dialog closes.

import { el } from "../../shell/frame";
import { detectPitchAutocorr } from "../analysis/autocorr";
import { audioContextConstructor, closeQuietly } from "../audio-input";
import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton, studioInputStyle } from "../frame/dialog-kit";
import { settingsOfFolder } from "../frame/settings";
import { fallbackTunerSa, saFromChoice, saOptions, tunerReading } from "./model";
import { tunerTexts as text } from "./strings";

const bandColour = { in: "#22c55e", near: "#eab308", off: "var(--fg)" } as const;
const blockSize = 2048;

interface Running {
  context: AudioContext;
  stream: MediaStream;
  frame: number;
}

/** Opens the voice tuner; says so in the status when the page cannot capture audio. */
export async function openVoiceTuner(): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const Context = audioContextConstructor();
  const media = (globalThis as { navigator?: Navigator }).navigator?.mediaDevices;
  if (Context === undefined || typeof media?.getUserMedia !== "function") {
    api.setStatus(text.notSupported);
    return;
  }
  let sa = (await settingsOfFolder(api)).defaultSa || fallbackTunerSa;

  const title = el("div", "", text.title);
  title.style.cssText = "font-weight:600;font-size:15px;margin-bottom:4px";
  const intro = el("div", "", text.intro);
  intro.style.cssText = "font-size:12px;color:var(--muted);line-height:1.45;margin-bottom:10px";
  const select = el("select");
  select.id = "tu-sa";
  select.style.cssText = `${studioInputStyle};width:100%`;
  for (const option of saOptions(sa)) {
    select.append(Object.assign(el("option", "", option.label), { value: option.value, selected: option.selected }));
  }
  const saLabel = el("div", "", text.saLabel);
  saLabel.style.cssText = "font-size:12px;color:var(--muted);margin-bottom:4px";

  const swara = el("div", "", text.none);
  swara.id = "tu-swara";
  swara.style.cssText = "font-size:52px;font-weight:700;font-family:var(--mono);color:var(--muted);text-align:center;margin-top:12px;line-height:1.1";
  const hz = el("div", "", text.listening);
  hz.id = "tu-hz";
  hz.style.cssText = "text-align:center;font-size:12px;color:var(--muted);margin-bottom:10px";
  const centre = el("div");
  centre.style.cssText = "position:absolute;left:50%;top:0;bottom:0;width:2px;margin-left:-1px;background:var(--border)";
  const needle = el("div");
  needle.id = "tu-needle";
  needle.style.cssText = "position:absolute;left:50%;top:2px;bottom:2px;width:4px;border-radius:2px;background:var(--accent);transition:left .06s linear";
  const bar = el("div", "", centre, needle);
  bar.style.cssText = "position:relative;height:22px;border:1px solid var(--border);border-radius:6px;background:var(--surface)";
  const cents = el("span", "", text.zero);
  cents.id = "tu-cents";
  const scale = el("div", "", el("span", "", text.low), cents, el("span", "", text.high));
  scale.style.cssText = "display:flex;justify-content:space-between;font-size:11px;color:var(--muted);margin-top:3px";

  const mic = studioButton(text.start);
  mic.id = "tu-mic";
  const close = studioButton(text.close);
  close.id = "tu-close";
  const buttons = el("div", "", mic, close);
  buttons.style.cssText = "display:flex;justify-content:flex-end;gap:8px;margin-top:14px";

  const dialog = openStudioDialog([title, intro, saLabel, select, swara, hz, bar, scale, buttons]);
  dialog.box.classList.add("tuner-dialog");

  let running: Running | undefined;
  // Raised by every start and stop: a stream granted after its start was superseded is closed at once.
  let generation = 0;
  let open = true;

  const micStyle = (on: boolean): void => {
    mic.textContent = on ? text.stop : text.start;
    const colour = on ? "var(--danger, #dc2626)" : "var(--accent)";
    mic.style.background = colour;
    mic.style.borderColor = colour;
    mic.style.color = "#fff";
  };
  const showNothing = (status: string): void => {
    swara.textContent = text.none;
    swara.style.color = "var(--muted)";
    hz.textContent = status;
  };
  micStyle(false);

  const stop = (): void => {
    generation += 1;
    const was = running;
    running = undefined;
    if (was !== undefined) {
      cancelAnimationFrame(was.frame);
      for (const track of was.stream.getTracks()) track.stop();
      void closeQuietly(was.context);
    }
    micStyle(false);
    showNothing(text.stopped);
  };

  const show = (samples: Float32Array, rate: number): void => {
    const f = detectPitchAutocorr(samples, rate);
    if (!(f > 0)) {
      showNothing(text.listening);
      return;
    }
    const reading = tunerReading(f, sa);
    swara.textContent = reading.swara;
    swara.style.color = bandColour[reading.band];
    hz.textContent = reading.hzText;
    needle.style.left = `${reading.needle}%`;
    cents.textContent = reading.centsText;
  };

  const start = async (): Promise<void> => {
    const mine = ++generation;
    let stream: MediaStream;
    try {
      stream = await media.getUserMedia({ audio: true, video: false });
    } catch {
      if (mine === generation) api.setStatus(text.denied);
      return;
    }
    if (mine !== generation || !open) {
      for (const track of stream.getTracks()) track.stop();
      return;
    }
    try {
      const context = new Context();
      const analyser = context.createAnalyser();
      analyser.fftSize = blockSize;
      context.createMediaStreamSource(stream).connect(analyser);
      const samples = new Float32Array(blockSize);
      const current: Running = { context, stream, frame: 0 };
      const refresh = (): void => {
        if (running !== current) return;
        analyser.getFloatTimeDomainData(samples);
        show(samples, context.sampleRate);
        current.frame = requestAnimationFrame(refresh);
      };
      running = current;
      micStyle(true);
      hz.textContent = text.listening;
      current.frame = requestAnimationFrame(refresh);
    } catch {
      for (const track of stream.getTracks()) track.stop();
      api.setStatus(text.notSupported);
    }
  };

  const shut = (): void => {
    open = false;
    stop();
  };
  select.addEventListener("change", () => (sa = saFromChoice(select.value)));
  mic.addEventListener("click", () => {
    if (running !== undefined) stop();
    else void start();
  });
  close.addEventListener("click", () => {
    shut();
    dialog.close();
  });
  // The dialog kit closes the dialog on a press on the backdrop; the microphone stops with it.
  dialog.box.parentElement?.addEventListener("mousedown", (event) => {
    if (event.target === dialog.box.parentElement) shut();
  });
}
