// The konnakkol trainer: call and response over tala clicks, and a
// recitation recorded after a count-in and scored for timing. Closing the
// dialog ends a recitation at once: the microphone stops and nothing is
// scored.

import { el } from "../../shell/frame";
import { abortMicCapture, startMicCapture, stopMicCapture } from "../audio-input";
import { studioContext } from "../frame/context";
import { fillContent, openStudioDialog, studioButton, trustedMarkup } from "../frame/dialog-kit";
import { talaChoices } from "../kanakku/model";
import { accentButton, buttonRow, captioned, controlRow, dialogTitle, hint, numberInput, selectOf } from "../composer/ui";
import { stopPlayback } from "../playback/block-player";
import { audioStartLatency, encodeWav, markAudioBusy, percussionTonic, playWavBytes } from "../sound";
import {
  callResponseClip, countInClip, recitePlan, scoreRecitation, trainerConfig, trainerGatis, trainerRate, trainerRounds,
  type RecitationScore, type TrainerConfig, type TrainerMode,
} from "./model";
import { trainerTexts as text } from "./strings";

/** A recitation under way: its wait, and how to end the wait early. */
interface Recitation {
  timer: ReturnType<typeof setTimeout> | undefined;
  finish: (() => void) | undefined;
}

const pulseColours = { ok: "#22c55e", off: "#eab308", missed: "#ef4444" } as const;

function markupButton(markup: string, id: string, accent: boolean): HTMLButtonElement {
  const button = accent ? accentButton("", id) : studioButton("", id);
  button.id = id;
  fillContent(button, trustedMarkup(markup));
  return button;
}

function showScore(result: HTMLElement, { score, expected }: RecitationScore): void {
  const dots = el("div", "tr-dots");
  dots.style.cssText = "font-size:18px;letter-spacing:1px;line-height:1.4";
  score.perPulse.forEach((state, index) => {
    const dot = el("span", `tr-dot tr-${state}`, "●");
    dot.style.color = pulseColours[state];
    dots.append(...(index > 0 ? [" "] : []), dot);
  });
  const summary = el("div", "tr-summary", text.summary(score.matched, expected, score.extra, score.meanAbsMs));
  summary.style.cssText = "color:var(--muted);font-size:11.5px;margin-top:4px";
  result.replaceChildren(dots, summary);
}

function mutedLine(result: HTMLElement, line: string): void {
  const element = el("div", "", line);
  element.style.cssText = "color:var(--muted);font-size:12px";
  result.replaceChildren(element);
}

/** Opens the konnakkol trainer. */
export function openKonnakkolTrainer(): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const talas = talaChoices();
  const mode = selectOf("tr-mode", text.modes);
  const tala = selectOf("tr-tala", talas.map((choice) => [choice.key, choice.name] as const), "adi");
  const gati = selectOf("tr-gati", trainerGatis.map((g) => [String(g), text.gati(g)] as const), "4");
  const bpm = numberInput("tr-bpm", 40, 160, 70, "64px");
  const rounds = selectOf("tr-rounds", trainerRounds.map((r) => [String(r), text.rounds(r)] as const), "3");
  const controls = controlRow(mode, tala, gati, captioned(text.bpm, bpm), rounds);
  const phrase = el("div");
  phrase.id = "tr-phrase";
  phrase.style.cssText = "font-family:var(--mono);font-size:11.5px;color:var(--muted);margin:10px 0;line-height:1.5";
  const play = markupButton(text.play, "tr-play", true);
  const recite = markupButton(text.recite, "tr-recite", false);
  const stop = studioButton(text.stop, "tr-stop");
  stop.id = "tr-stop";
  const actions = controlRow(play, recite, stop);
  actions.style.marginTop = "0";
  const result = el("div");
  result.id = "tr-result";
  result.style.cssText = "margin-top:10px;min-height:1.2em";
  const close = studioButton(text.close, "tr-close");
  close.id = "tr-close";
  const line = hint();
  fillContent(line, trustedMarkup(text.line));
  const dialog = openStudioDialog([dialogTitle(text.title), line, controls, phrase, actions, result, buttonRow(close)]);

  const config = (): TrainerConfig => trainerConfig(
    talas.find((choice) => choice.key === tala.value) ?? talas[0]!,
    Number(gati.value), bpm.value, Number(rounds.value), mode.value as TrainerMode,
  );
  const tonic = (): number => percussionTonic(studioContext.musicSettings.defaultSa || undefined);
  const showPhrase = (): void => {
    phrase.textContent = config().tokens.join(" ");
  };
  for (const control of [mode, tala, gati]) control.addEventListener("change", showPhrase);
  showPhrase();

  play.addEventListener("click", () => {
    let bytes: Uint8Array;
    let seconds: number;
    try {
      const clip = callResponseClip(config(), tonic(), audioStartLatency());
      bytes = encodeWav([clip.samples], trainerRate);
      seconds = clip.seconds;
    } catch {
      api.setStatus(text.audioNotSupported);
      return;
    }
    markAudioBusy(seconds);
    void playWavBytes(bytes);
  });

  // The recitation under way: its wait, ended early when the dialog closes.
  let recitation: Recitation | undefined;
  let closed = false;
  const runRecitation = async (current: Recitation): Promise<void> => {
    const settings = config();
    // The count-in sits behind the same start-up lead-in as every clip, and
    // the recording window and the filter of its clicks move with it. The
    // clip is made before the microphone opens, so that it is handed over as
    // the recording begins (on a busy machine its making takes a while); the
    // time it still took is measured.
    const prepare = () => {
      const plan = recitePlan(settings, audioStartLatency());
      const clip = countInClip(settings, plan, tonic());
      return { plan, bytes: encodeWav([clip.samples], trainerRate), seconds: clip.seconds };
    };
    let prepared: ReturnType<typeof prepare>;
    try {
      prepared = prepare();
    } catch {
      api.setStatus(text.audioNotSupported);
      return;
    }
    if (!(await startMicCapture((status) => api.setStatus(status)))) return;
    const recordingStart = performance.now();
    if (closed) {
      await abortMicCapture();
      return;
    }
    mutedLine(result, text.countIn);
    // The output went idle (or warm) while the microphone opened: the lead-in changed.
    if (prepared.plan.lead !== audioStartLatency()) {
      prepared = prepare();
    }
    markAudioBusy(prepared.seconds);
    const plan = { ...prepared.plan, handOver: (performance.now() - recordingStart) / 1000 };
    void playWavBytes(prepared.bytes);
    const finished = await new Promise<boolean>((resolve) => {
      current.finish = () => resolve(false);
      current.timer = setTimeout(() => resolve(true), plan.wait * 1000);
    });
    if (!finished) return;
    const recording = await stopMicCapture();
    if (recording === null) {
      mutedLine(result, text.noAudio);
      return;
    }
    showScore(result, scoreRecitation(recording.mono, recording.sr, settings, plan));
  };
  recite.addEventListener("click", () => {
    if (recitation !== undefined) return;
    const current: Recitation = { timer: undefined, finish: undefined };
    recitation = current;
    void runRecitation(current).finally(() => {
      if (recitation === current) recitation = undefined;
    });
  });

  stop.addEventListener("click", stopPlayback);
  const shut = (): void => {
    if (closed) return;
    closed = true;
    stopPlayback();
    if (recitation !== undefined) {
      clearTimeout(recitation.timer);
      recitation.finish?.();
      void abortMicCapture();
    }
  };
  close.addEventListener("click", () => {
    shut();
    dialog.close();
  });
  // A press on the dimmed page closes the dialog too.
  dialog.box.parentElement?.addEventListener("mousedown", (event) => {
    if (event.target === dialog.box.parentElement) shut();
  });
}
