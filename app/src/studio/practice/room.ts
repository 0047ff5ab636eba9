// The practice room for one block: a Sa, a live drone and tala clicks in the
// page's own audio output, the reference played at a chosen speed (a section
// of it, looped when asked), and a recording from the microphone scored note
// by note against the block. Everything it started ends when it closes.

import { errorText } from "../../backend";
import { el } from "../../shell/frame";
import { blockSections, pitchSequence, referenceSemitones, scorePitchSequence } from "../analysis";
import { abortMicCapture, audioInputTexts, resampleTo16k, startMicCapture, stopMicCapture } from "../audio-input";
import { studioContext } from "../frame/context";
import { dialogFrame, studioButton, studioDialogPlace, studioInputStyle } from "../frame/dialog-kit";
import { srutiHz, type NotationBlock } from "../notation";
import { isBlockPlaying, playBlock, stopPlayback } from "../playback/block-player";
import { startLiveDrone, startLiveTalaClicks, type StopLive } from "../sound";
import { saChoiceText, saPitchChoices } from "../transcribe/model";
import { analysisClient } from "../transcribe/roads";
import {
  beatLabel, chosenItems, fallbackAngas, practiceSpeeds, practiceTala, practiceTempo, sectionOptions,
} from "./model";
import { renderPitchScore } from "./score-view";
import { practiceTexts as text } from "./strings";

const place = { ...studioDialogPlace, width: "min(460px,94vw)" };
const liveSa = 261.63;

const yieldOnce = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0));

function row(...children: Node[]): HTMLElement {
  const line = el("div", "", ...children);
  line.style.cssText = "display:flex;gap:6px;align-items:center;flex-wrap:wrap;margin-top:10px";
  return line;
}

function spacer(): HTMLElement {
  const gap = el("span");
  gap.style.flex = "1";
  return gap;
}

function button(id: string, label: string): HTMLButtonElement {
  const made = studioButton(label);
  made.id = id;
  return made;
}

const accentOn = (target: HTMLElement, on: boolean): void => {
  target.style.borderColor = on ? "var(--accent)" : "var(--border)";
};

/** Opens the practice room for a block; a block of fewer than three swaras says to add some first. */
export function openPracticeRoom(block: NotationBlock): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const reference = referenceSemitones(block);
  if (reference.length < 3) {
    api.setStatus(text.tooFew);
    return;
  }
  const tala = practiceTala(block);
  const tempo = practiceTempo(block);
  const sections = blockSections(block);
  const state = {
    drone: undefined as StopLive | undefined,
    clicks: undefined as StopLive | undefined,
    recording: false,
    // True while the microphone is being granted, so that a close meanwhile ends what it brings.
    starting: false,
    speed: 1 as number,
    loop: false,
    open: true,
    playCheck: undefined as ReturnType<typeof setInterval> | undefined,
  };

  const title = el("div", "", text.title);
  title.style.cssText = "font-weight:600;font-size:15px;margin-bottom:4px";
  const intro = el("div", "", text.intro(reference.length, block.meta.raga, block.meta.tala));
  intro.style.cssText = "font-size:12px;color:var(--muted);line-height:1.45";

  const saLabel = el("div", "", text.saLabel);
  saLabel.style.cssText = "font-size:12px;color:var(--muted);margin:10px 0 4px";
  const sa = el("select");
  sa.id = "pr-sa";
  sa.style.cssText = `${studioInputStyle};width:100%`;
  sa.append(Object.assign(el("option", "", text.saAuto), { value: "0", selected: true }));
  sa.append(...saPitchChoices.map((choice) => Object.assign(el("option", "", saChoiceText(choice)), { value: choice.value })));
  const chosenSa = (): number => {
    const read = Number.parseFloat(sa.value);
    return Number.isFinite(read) && read > 0 ? read : 0;
  };

  const drone = button("pr-drone", text.drone);
  const clicks = button("pr-tala", text.tala);
  const speedButtons = practiceSpeeds.map((speed, index) => button(speed === 0.5 ? "pr-slow" : `pr-${speed}x`, text.speeds[index]!));
  const markSpeed = (): void => speedButtons.forEach((made, index) => accentOn(made, practiceSpeeds[index] === state.speed));
  markSpeed();

  const section = el("select");
  section.id = "pr-section";
  section.style.cssText = `${studioInputStyle};flex:1`;
  for (const option of sectionOptions(sections)) {
    section.append(Object.assign(el("option", "", option.label), { value: option.value, selected: option.selected }));
  }
  const loop = button("pr-loop", text.loop);
  loop.title = text.loopTip;

  const play = button("pr-play", text.play);
  const record = button("pr-rec", text.record);
  record.style.background = "var(--accent)";
  record.style.borderColor = "var(--accent)";
  record.style.color = "#fff";
  const close = button("pr-close", text.close);
  const result = el("div");
  result.id = "pr-result";

  const { overlay, box } = dialogFrame(place);
  box.className = "practice-room";
  box.style.fontSize = "13px";
  box.append(
    title, intro, saLabel, sa,
    row(drone, clicks, spacer(), ...speedButtons),
    row(section, loop),
    row(play, record, spacer(), close),
    result,
  );

  speedButtons.forEach((made, index) =>
    made.addEventListener("click", () => {
      state.speed = practiceSpeeds[index]!;
      markSpeed();
    }),
  );
  loop.addEventListener("click", () => {
    state.loop = !state.loop;
    accentOn(loop, state.loop);
    loop.style.color = state.loop ? "var(--accent)" : "var(--fg)";
  });
  drone.addEventListener("click", () => {
    if (state.drone !== undefined) {
      state.drone();
      state.drone = undefined;
      accentOn(drone, false);
      return;
    }
    const settings = studioContext.musicSettings;
    state.drone = startLiveDrone(chosenSa() || liveSa, settings.droneFirstSwara, settings.droneFineCents);
    accentOn(drone, true);
  });
  clicks.addEventListener("click", () => {
    if (state.clicks !== undefined) {
      state.clicks();
      state.clicks = undefined;
      accentOn(clicks, false);
      clicks.textContent = text.tala;
      return;
    }
    const angas = tala.angas.length > 0 ? tala.angas : fallbackAngas;
    const clickSa = chosenSa() || srutiHz(block.meta);
    state.clicks = startLiveTalaClicks(angas, tempo * state.speed, (position, sam) => {
      clicks.textContent = beatLabel(tala.kriya, position, sam);
    }, clickSa);
    accentOn(clicks, true);
  });

  const stopWatchingPlay = (): void => {
    clearInterval(state.playCheck);
    state.playCheck = undefined;
  };
  play.addEventListener("click", () => {
    if (isBlockPlaying()) {
      stopPlayback();
      stopWatchingPlay();
      play.textContent = text.play;
      return;
    }
    const saHz = chosenSa();
    void playBlock(block, state.speed, saHz === 0 ? undefined : saHz, chosenItems(sections, section.value), state.loop);
    play.textContent = text.stopPlay;
    stopWatchingPlay();
    state.playCheck = setInterval(() => {
      if (!isBlockPlaying()) {
        play.textContent = text.play;
        stopWatchingPlay();
      }
    }, 300);
  });

  const score = async (): Promise<void> => {
    const recording = await stopMicCapture();
    if (recording === null) {
      api.setStatus(audioInputTexts.noAudioRecorded);
      return;
    }
    result.textContent = text.scoring;
    await yieldOnce();
    try {
      const samples = await resampleTo16k(recording.mono, recording.sr);
      const analysis = await analysisClient().analyse(samples, { sa: chosenSa(), raga: false });
      const sung = pitchSequence(analysis.track.f0, analysis.sa, analysis.track.hopSec);
      if (state.open) renderPitchScore(result, scorePitchSequence(reference, sung));
    } catch (error) {
      result.textContent = "";
      api.setStatus(text.scoringError(errorText(error)));
    }
  };
  record.addEventListener("click", () => {
    if (state.starting) return;
    if (!state.recording) {
      state.starting = true;
      void startMicCapture((status) => api.setStatus(status)).then((started) => {
        state.starting = false;
        if (!started || !state.open) return;
        state.recording = true;
        record.textContent = text.stopRecord;
      });
      return;
    }
    state.recording = false;
    record.textContent = text.record;
    void score();
  });

  const shut = (): void => {
    if (!state.open) return;
    state.open = false;
    state.drone?.();
    state.clicks?.();
    state.drone = undefined;
    state.clicks = undefined;
    stopWatchingPlay();
    stopPlayback();
    if (state.recording || state.starting) void abortMicCapture();
    state.recording = false;
    overlay.remove();
  };
  close.addEventListener("click", shut);
  overlay.addEventListener("mousedown", (event) => {
    if (event.target === overlay) shut();
  });
  document.body.append(overlay);
}
