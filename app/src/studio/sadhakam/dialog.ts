// The sadhakam ear-trainer: Sa, then a mystery swara from a level or a raga's
// scale; the user names it, and missed swaras come back more often. Clips
// are rendered in the page and played by the native audio thread.

import { el } from "../../shell/frame";
import { chromaticSwaraNames } from "../analysis";
import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton, studioInputStyle } from "../frame/dialog-kit";
import { settingsOfFolder } from "../frame/settings";
import { audioStartLatency, markAudioBusy, playWavBytes, renderNotesToWav, stopNativeSound } from "../sound";
import {
  drawMystery, practiceScales, questionClip, sadhakamLevels, speedFromInput, walkClip, type DrillClip,
} from "./model";
import { scalePicker } from "./picker";
import { sadhakamTexts as text } from "./strings";

const right = "#22c55e";
const wrong = "#ef4444";

function muted(content: string): HTMLElement {
  const span = el("span", "", content);
  span.style.color = "var(--muted)";
  return span;
}

function row(...children: (string | Node)[]): HTMLElement {
  const line = el("div", "", ...children);
  line.style.cssText = "display:flex;gap:8px;align-items:center;flex-wrap:wrap;margin:8px 0;font-size:12px";
  return line;
}

/** Renders a clip and hands it to the native audio thread; a clip that cannot be rendered says so in the status. */
async function playClip(clip: DrillClip): Promise<void> {
  markAudioBusy(clip.end + 0.3);
  const wav = await renderNotesToWav(clip.notes, clip.end + 0.4);
  if (wav === null) {
    studioContext.musicApi?.setStatus(text.audioNotSupported);
    return;
  }
  await playWavBytes(wav);
}

/** Opens the ear-trainer and plays its first question. */
export async function openSadhakam(): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const sa = (await settingsOfFolder(api)).defaultSa || 261.63;
  const scales = practiceScales();
  const state = {
    level: 0,
    mystery: 0,
    correct: 0,
    attempts: 0,
    answered: false,
    speed: 1.8,
    drone: true,
    override: undefined as readonly number[] | undefined,
    misses: new Map<number, number>(),
  };
  const currentSet = (): readonly number[] => state.override ?? sadhakamLevels[state.level]!.semis;

  const title = el("div", "", text.title);
  title.style.cssText = "font-weight:600;font-size:15px;margin-bottom:4px";
  const intro = el("div", "", text.intro);
  intro.style.cssText = "font-size:12px;color:var(--muted);line-height:1.45";

  const speed = Object.assign(el("input"), { id: "sd-speed", type: "range", min: "0.9", max: "3", step: "0.1", value: "1.8" });
  const level = el("select");
  level.id = "sd-level";
  level.style.cssText = studioInputStyle;
  level.append(...sadhakamLevels.map((entry, index) => Object.assign(el("option", "", entry.name), { value: String(index) })));
  const slot = el("div");
  slot.id = "sd-raga-slot";
  slot.style.cssText = "flex:1;min-width:150px;display:flex";
  const drone = Object.assign(el("input"), { id: "sd-drone", type: "checkbox", checked: true });
  const droneLabel = el("label", "", drone, text.drone);
  droneLabel.style.cssText = "display:flex;align-items:center;gap:4px;cursor:pointer";
  const score = el("b", "", text.score(0, 0));
  score.id = "sd-score";

  const play = studioButton(text.play);
  play.id = "sd-play";
  play.style.background = "var(--accent)";
  play.style.borderColor = "var(--accent)";
  play.style.color = "#fff";
  const walk = studioButton(text.walk);
  walk.id = "sd-walk";
  walk.title = text.walkTip;
  const next = studioButton(text.next);
  next.id = "sd-next";
  const choices = el("div");
  choices.id = "sd-choices";
  choices.style.cssText = "display:flex;gap:6px;flex-wrap:wrap;margin:12px 0 6px";
  const feedback = el("div");
  feedback.id = "sd-feedback";
  feedback.style.cssText = "min-height:20px;font-size:13px;margin:4px 0";
  const close = studioButton(text.close);
  close.id = "sd-close";
  const closeRow = el("div", "", close);
  closeRow.style.cssText = "display:flex;justify-content:flex-end;margin-top:10px";

  const dialog = openStudioDialog([
    title, intro,
    row(text.speed, muted(text.fast), speed, muted(text.slow)),
    row(level, slot, droneLabel, score),
    row(play, walk, next),
    choices, feedback, closeRow,
  ]);
  dialog.box.classList.add("sadhakam-dialog");

  const playQuestion = (): void => {
    void playClip(questionClip(sa, state.mystery, state.speed, state.drone, audioStartLatency()));
  };
  const playWalk = (): void => {
    void playClip(walkClip(sa, state.mystery, currentSet(), state.speed, state.drone, audioStartLatency()));
  };

  const answer = (button: HTMLButtonElement, semitone: number): void => {
    if (state.answered) return;
    state.answered = true;
    state.attempts += 1;
    const name = chromaticSwaraNames[state.mystery]!;
    if (semitone === state.mystery) {
      state.correct += 1;
      feedback.replaceChildren(text.correct + name);
      feedback.style.color = right;
      button.style.borderColor = right;
    } else {
      state.misses.set(state.mystery, (state.misses.get(state.mystery) ?? 0) + 1);
      const it = el("span", "", text.wrong, el("b", "", name));
      it.style.color = wrong;
      feedback.replaceChildren(it, text.picked(chromaticSwaraNames[semitone]!));
      feedback.style.color = "";
      button.style.borderColor = wrong;
      const rightButton = choices.querySelector<HTMLElement>(`.sd-c[data-s="${state.mystery}"]`);
      if (rightButton !== null) rightButton.style.borderColor = right;
    }
    score.textContent = text.score(state.correct, state.attempts);
  };

  const buildChoices = (): void => {
    choices.replaceChildren(
      ...currentSet().map((semitone) => {
        const button = studioButton(chromaticSwaraNames[semitone]!, "sd-c");
        button.dataset.s = String(semitone);
        button.style.minWidth = "3em";
        button.addEventListener("click", () => answer(button, semitone));
        return button;
      }),
    );
  };

  const newSwara = (): void => {
    state.answered = false;
    state.mystery = drawMystery(currentSet(), state.mystery, state.misses, Math.random);
    feedback.replaceChildren();
    buildChoices();
    playQuestion();
  };

  const picker = scalePicker(scales, text.scalePlaceholder, "", (index) => {
    state.override = index === null ? undefined : scales[index]!.semis;
    newSwara();
  });
  slot.append(picker);

  speed.addEventListener("input", () => (state.speed = speedFromInput(speed.value)));
  drone.addEventListener("change", () => (state.drone = drone.checked));
  level.addEventListener("change", () => {
    state.level = Number(level.value) || 0;
    state.override = undefined;
    const input = picker.querySelector("input");
    if (input !== null) input.value = "";
    newSwara();
  });
  play.addEventListener("click", playQuestion);
  walk.addEventListener("click", playWalk);
  next.addEventListener("click", newSwara);
  close.addEventListener("click", () => {
    void stopNativeSound();
    dialog.close();
  });

  newSwara();
}
