// The shruti box: a dialog that chooses the drone (Sa, reference, strings,
// fine tuning, voice, volume, duration, metronome) and starts or stops it.
// The drone outlives the dialog; a dialog opened while it plays attaches to
// it. Built from elements: paths and names enter as text and values only.

import { errorText, openDialog } from "../../backend";
import { el } from "../../shell/frame";
import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton, studioInputStyle, type DialogHandle } from "../frame/dialog-kit";
import { settingsOfFolder, settingsOfOpenFolder } from "../frame/settings";
import { foldName, talaAngaLengths, talaByName, talaNameList } from "../notation";
import {
  dronePresets, forgetCustomRecording, nearestShrutiChoice, shrutiChoiceOf, shrutiDroneStatus, shrutiPitches,
  shrutiReferences, shrutiSettingsToSave, shrutiStateFrom, startShrutiDrone, stopShrutiDrone, watchShrutiDrone,
  type DroneVoice, type ShrutiDroneStatus, type ShrutiState,
} from "../sound";
import { beatAt, beatDotSizes, bpmFromInput, hzFromInput, shrutiDurations, shrutiStatusText } from "./model";
import { shrutiTexts as text } from "./strings";

/** The file types a custom recording may have. */
const audioExtensions = ["wav", "aif", "aiff", "mp3", "m4a", "flac", "ogg"];

// What the running drone was started with (its duration and metronome), kept
// beside the engine's drone for a dialog opened while it plays.
let running: ShrutiState | undefined;
// The open dialog's own close, so that a second opening replaces it.
let closeOpen: (() => void) | undefined;

function labelled(label: string, ...controls: (HTMLElement | string)[]): HTMLElement {
  const right = el("span", "", ...controls);
  right.style.cssText = "display:flex;align-items:center;gap:8px";
  const row = el("div", "", el("span", "", label), right);
  row.style.cssText = "display:flex;justify-content:space-between;align-items:center;gap:12px;font-size:13px;margin:8px 0";
  return row;
}

function control<K extends "input" | "select">(tag: K, id: string): HTMLElementTagNameMap[K] {
  const element = el(tag);
  element.id = id;
  element.style.cssText = studioInputStyle;
  return element;
}

function select(id: string, choices: readonly (readonly [string, string])[], selected: string | undefined): HTMLSelectElement {
  const element = control("select", id);
  element.append(...choices.map(([value, label]) => Object.assign(el("option", "", label), { value })));
  element.selectedIndex = choices.findIndex(([value]) => value === selected);
  return element;
}

function range(id: string, min: number, max: number, step: number, value: number): HTMLInputElement {
  const element = el("input");
  Object.assign(element, { id, type: "range", min: String(min), max: String(max), step: String(step), value: String(value) });
  return element;
}

const pitchChoices = shrutiPitches.map((pitch) => [pitch.text, text.pitch(pitch.name, pitch.text)] as const);

/** Opens the shruti box; does nothing before the studio has registered. */
export async function openShrutiBox(): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const settings = await settingsOfFolder(api);
  closeOpen?.();
  const state = shrutiStateFrom(settings);

  const save = (): void => {
    if (settingsOfOpenFolder(api, settings)) {
      Object.assign(settings, shrutiSettingsToSave(state));
      void studioContext.saveMusicSettings(api, settings);
    }
  };

  const sa = select("sh-sa", pitchChoices, shrutiChoiceOf(state.sa)?.text);
  sa.addEventListener("change", () => (state.sa = hzFromInput(sa.value)));
  const reference = select("sh-ref", shrutiReferences.map((hz) => [String(hz), text.hz(hz)] as const), String(state.reference));
  reference.addEventListener("change", () => (state.reference = Number(reference.value) > 0 ? Number(reference.value) : 440));
  const preset = select("sh-preset", [...dronePresets].map(([id, row]) => [id, row.label] as const), state.preset);
  preset.addEventListener("change", () => (state.preset = preset.value));

  const cents = range("sh-cents", -50, 50, 1, state.cents);
  const centsShown = el("span", "", String(state.cents));
  centsShown.id = "sh-cv";
  centsShown.style.cssText = "width:30px;text-align:right;color:var(--muted)";
  cents.addEventListener("input", () => {
    state.cents = Math.trunc(Number(cents.value)) || 0;
    centsShown.textContent = String(state.cents);
  });

  // The voice, with the credit of the stored recording and the custom recording's controls.
  const voice = select("sh-voice", (["synth", "sample", "custom"] as const).map((id) => [id, text.voices[id]] as const), state.voice);
  voice.title = text.voiceTitle;
  const credit = el("div", "", text.credit);
  credit.id = "sh-credit";
  credit.style.cssText = "font-size:11px;color:var(--muted);margin:-2px 0 8px";
  const fileName = el("span", "", state.customPath === "" ? text.noFile : lastSegment(state.customPath));
  fileName.id = "sh-cust-name";
  fileName.style.cssText = "font-size:12px;color:var(--muted);overflow:hidden;text-overflow:ellipsis;white-space:nowrap;max-width:220px";
  const pick = studioButton(text.choose);
  pick.id = "sh-cust-pick";
  pick.addEventListener("click", () => void pickRecording());
  const root = select("sh-cust-root", pitchChoices, nearestShrutiChoice(state.customRootHz).text);
  root.addEventListener("change", () => (state.customRootHz = hzFromInput(root.value)));
  const note = el("div", "", text.ownBefore, el("b", "", text.own), text.ownAfter);
  note.style.cssText = "font-size:11px;color:var(--muted);line-height:1.5";
  const pickRow = el("div", "", pick, fileName);
  pickRow.style.cssText = "display:flex;align-items:center;gap:8px";
  const custom = el("div", "", pickRow, labelled(text.recordedAt, root), note);
  custom.id = "sh-custom";
  custom.style.cssText = "border:1px dashed var(--border);border-radius:8px;padding:8px 10px;margin:0 0 8px";
  const showVoice = (): void => {
    credit.style.display = state.voice === "sample" ? "" : "none";
    custom.style.display = state.voice === "custom" ? "" : "none";
  };
  voice.addEventListener("change", () => {
    state.voice = (["sample", "custom"] as const).find((id) => id === voice.value) ?? ("synth" satisfies DroneVoice);
    showVoice();
  });
  showVoice();

  async function pickRecording(): Promise<void> {
    try {
      const chosen = await openDialog({ filters: [{ name: text.audioFilter, extensions: audioExtensions }] });
      const path = Array.isArray(chosen) ? chosen[0] : chosen;
      if (path === undefined || path === null || path === "") {
        return;
      }
      state.customPath = path;
      fileName.textContent = lastSegment(path);
      forgetCustomRecording();
    } catch (error) {
      status.textContent = errorText(error);
    }
  }

  const volume = range("sh-vol", 0, 1, 0.05, state.volume);
  volume.addEventListener("input", () => (state.volume = Number(volume.value)));

  const durations = shrutiDurations.map((minutes) => {
    const button = studioButton(text.minutes(minutes), "sh-d");
    button.dataset.m = String(minutes);
    button.addEventListener("click", () => {
      state.minutes = minutes;
      showDuration();
    });
    return button;
  });
  const showDuration = (): void =>
    durations.forEach((button) => (button.style.borderColor = Number(button.dataset.m) === state.minutes ? "var(--accent)" : "var(--border)"));
  showDuration();
  const duration = el("span", "", ...durations);
  duration.id = "sh-dur";
  duration.style.cssText = "display:flex;gap:4px;flex-wrap:wrap";

  // The metronome: a tala and a tempo, shown while switched on.
  const talaOn = el("input");
  Object.assign(talaOn, { id: "sh-tala-on", type: "checkbox", checked: state.tala !== "" });
  const savedTala = talaNameList.find((name) => state.tala !== "" && foldName(name) === foldName(state.tala));
  const tala = select("sh-tala", talaNameList.map((name) => [name, name] as const), savedTala ?? talaNameList[0]);
  const bpm = control("input", "sh-bpm");
  Object.assign(bpm, { type: "number", min: "20", max: "240", value: String(state.bpm) });
  bpm.style.width = "70px";
  const talaRow = el("div", "", tala, bpm, text.bpm);
  talaRow.id = "sh-tala-row";
  talaRow.style.cssText = "display:flex;align-items:center;gap:8px;margin:4px 0 8px 22px;font-size:13px";
  const showTala = (): void => void (talaRow.style.display = talaOn.checked ? "flex" : "none");
  talaOn.addEventListener("change", () => {
    state.tala = talaOn.checked ? tala.value : "";
    showTala();
  });
  tala.addEventListener("change", () => {
    if (talaOn.checked) {
      state.tala = tala.value;
    }
  });
  bpm.addEventListener("change", () => {
    state.bpm = bpmFromInput(bpm.value);
    bpm.value = String(state.bpm);
  });
  showTala();
  const metronome = el("label", "", talaOn, el("b", "", text.metronome), text.metronomeAfter);
  metronome.style.cssText = "display:flex;align-items:center;gap:6px;font-size:13px;margin:10px 0 4px;cursor:pointer";

  const beats = el("div");
  beats.id = "sh-beats";
  beats.style.cssText = "display:none;align-items:center;gap:6px;min-height:16px;margin:10px 0 2px";
  const toggle = studioButton(text.start);
  toggle.id = "sh-toggle";
  const status = el("span");
  status.id = "sh-status";
  status.style.cssText = "font-size:12px;color:var(--muted)";
  const close = studioButton(text.close);
  close.id = "sh-close";
  const footer = el("div", "", toggle, status, close);
  footer.style.cssText = "display:flex;align-items:center;gap:10px;margin-top:12px";
  close.style.marginLeft = "auto";

  const title = el("div", "", text.title);
  title.style.cssText = "font-weight:700;font-size:14px";
  const intro = el("div", "", text.intro);
  intro.style.cssText = "font-size:12px;color:var(--muted);margin:4px 0 10px;line-height:1.5";

  // The beat dots of the running drone's metronome, drawn on every frame.
  let frame: number | undefined;
  const stopDots = (): void => {
    if (frame !== undefined) {
      cancelAnimationFrame(frame);
      frame = undefined;
    }
    beats.style.display = "none";
  };
  const runDots = (startedAt: number, shown: ShrutiState): void => {
    stopDots();
    const angas = talaAngaLengths(talaByName(shown.tala));
    const sizes = beatDotSizes(angas);
    if (sizes.length === 0) {
      return;
    }
    const dots = sizes.map((size) => {
      const dot = el("span", "sh-beat");
      dot.style.cssText = `width:${size}px;height:${size}px;border-radius:50%;background:var(--border);display:inline-block`;
      return dot;
    });
    beats.replaceChildren(...dots);
    beats.style.display = "flex";
    let lit = -1;
    const draw = (): void => {
      const beat = beatAt(performance.now() / 1000 - startedAt, shown.bpm, dots.length);
      if (beat !== lit) {
        dots[lit]?.style.setProperty("background", "var(--border)");
        dots[beat]?.style.setProperty("background", "var(--accent)");
        lit = beat;
      }
      frame = requestAnimationFrame(draw);
    };
    draw();
  };

  const refresh = (drone: ShrutiDroneStatus): void => {
    toggle.textContent = drone.playing ? text.stop : text.start;
    toggle.style.color = drone.playing ? "var(--err)" : "var(--accent)";
    toggle.style.borderColor = drone.playing ? "var(--err)" : "var(--accent)";
    status.textContent = shrutiStatusText(drone, running);
    if (drone.playing && drone.startedAt !== undefined && running !== undefined && running.tala !== "") {
      runDots(drone.startedAt, running);
    } else {
      stopDots();
    }
  };

  toggle.addEventListener("click", () => {
    if (shrutiDroneStatus().playing) {
      stopShrutiDrone();
      return;
    }
    save();
    running = { ...state };
    void startShrutiDrone(running);
  });

  let dialog: DialogHandle | undefined;
  const finish = (): void => {
    save();
    watchShrutiDrone(undefined);
    stopDots();
    closeOpen = undefined;
    if (shrutiDroneStatus().playing) {
      api.setStatus(text.background);
    }
    dialog?.close();
  };
  close.addEventListener("click", finish);

  dialog = openStudioDialog([
    title,
    intro,
    labelled(text.sa, sa),
    labelled(text.reference, reference),
    labelled(text.preset, preset),
    labelled(text.cents, cents, centsShown),
    labelled(text.voice, voice),
    credit,
    custom,
    labelled(text.volume, volume),
    labelled(text.duration, duration),
    metronome,
    talaRow,
    beats,
    footer,
  ]);
  // A press on the dimmed page outside the box closes the dialog like "Close".
  dialog.box.parentElement?.addEventListener("mousedown", (event) => {
    if (event.target === dialog?.box.parentElement) {
      finish();
    }
  });
  closeOpen = finish;
  watchShrutiDrone(refresh);
  refresh(shrutiDroneStatus());
}

/** The last segment of a path, as the dialog shows a chosen file. */
function lastSegment(path: string): string {
  return path.split(/[\\/]/).filter((part) => part !== "").pop() ?? path;
}
