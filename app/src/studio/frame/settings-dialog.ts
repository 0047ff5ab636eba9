// The settings dialog ("Carnatic: settings"): every change applies at once,
// is saved into the workspace and handed to the caller. Built from elements:
// values from the settings file enter as values and text, never as markup.

import { el } from "../../shell/frame";
import type { PluginApi } from "../../plugins/host";
import { ragaNameList, talaNameList } from "../notation";
import { studioContext } from "./context";
import { dialogFrame } from "./dialog-kit";
import { instrumentIds, isKnownRagaName, isKnownTalaName, tempoFromInput, wholeFromInput, type MusicSettings } from "./model";
import { settingsOfOpenFolder, studioStorage } from "./settings";
import { settingsTexts as text } from "./strings";

/** The Sa choices of the dialog: value and label. */
export const saChoices: readonly (readonly [string, string])[] = [
  ["0", text.saAuto],
  ["196.00", "G3 · 196.00 Hz"],
  ["220.00", "A3 · 220.00 Hz"],
  ["233.08", "A#3 · 233.08 Hz"],
  ["246.94", "B3 · 246.94 Hz"],
  ["261.63", "C4 · 261.63 Hz"],
  ["277.18", "C#4 · 277.18 Hz"],
  ["293.66", "D4 · 293.66 Hz"],
  ["311.13", "D#4 · 311.13 Hz"],
  ["329.63", "E4 · 329.63 Hz"],
];

const controlStyle = "padding:5px 8px;border:1px solid var(--border);border-radius:6px;background:var(--surface);color:var(--fg);font-size:13px";

function control<K extends "input" | "select">(tag: K, id: string): HTMLElementTagNameMap[K] {
  const element = el(tag);
  element.id = id;
  element.style.cssText = controlStyle;
  return element;
}

function select(id: string, choices: readonly (readonly [string, string])[], selected: string | undefined): HTMLSelectElement {
  const element = control("select", id);
  for (const [value, label] of choices) {
    const option = el("option", "", label);
    option.value = value;
    element.append(option);
  }
  element.selectedIndex = choices.findIndex(([value]) => value === selected);
  return element;
}

function heading(label: string): HTMLElement {
  const element = el("div", "", label);
  element.style.cssText = "font-size:11px;font-weight:700;text-transform:uppercase;color:var(--muted);letter-spacing:.04em;margin:16px 0 6px";
  return element;
}

function row(label: string, ...controls: HTMLElement[]): HTMLElement {
  const right = el("span", "", ...controls);
  right.style.cssText = "display:flex;align-items:center;gap:8px";
  const element = el("div", "", el("span", "", label), right);
  element.style.cssText = "display:flex;justify-content:space-between;align-items:center;gap:12px;font-size:13px;margin:6px 0";
  return element;
}

/** A name field with its suggestion list and the hint that says whether the name is a table's own. */
function nameField(id: string, value: string, names: readonly string[], known: (name: string) => boolean): { input: HTMLInputElement; parts: HTMLElement[] } {
  const hint = el("span");
  hint.id = `${id}-hint`;
  hint.style.cssText = "font-size:11px;color:var(--muted)";
  const list = el("datalist");
  list.id = `${id}-list`;
  list.append(...names.map((name) => Object.assign(el("option"), { value: name })));
  const input = control("input", id);
  Object.assign(input, { type: "text", value, placeholder: text.none });
  input.setAttribute("list", list.id);
  input.style.width = "150px";
  const showHint = (): void => {
    const name = input.value;
    hint.textContent = name.trim() === "" ? "" : known(name) ? text.known : text.custom;
    hint.style.color = name.trim() !== "" && known(name) ? "#22c55e" : "var(--muted)";
  };
  input.addEventListener("input", showHint);
  showHint();
  return { input, parts: [hint, input, list] };
}

/**
 * Opens the settings dialog over `settings`, which it edits in place: every
 * change is saved and handed to `onChange`. Changes are kept to the folder
 * the dialog was opened in: once another folder is open they are dropped,
 * so values read from one workspace are never written into another.
 */
export function openMusicSettings(api: PluginApi, settings: MusicSettings, onChange: (settings: MusicSettings) => void): void {
  const folder = api.storageDir(studioStorage);
  const apply = (change: () => void): void => {
    if (api.storageDir(studioStorage) !== folder || !settingsOfOpenFolder(api, settings)) {
      return;
    }
    change();
    void studioContext.saveMusicSettings(api, settings);
    onChange(settings);
  };

  const sa = select("s-sa", saChoices, saChoices.find(([value]) => Number(value) === settings.defaultSa)?.[0]);
  sa.addEventListener("change", () => apply(() => (settings.defaultSa = Number(sa.value) || 0)));

  const tempo = control("input", "s-tempo");
  Object.assign(tempo, { type: "number", min: "20", max: "400", value: String(settings.defaultTempo) });
  tempo.style.width = "80px";
  tempo.addEventListener("change", () => apply(() => (settings.defaultTempo = tempoFromInput(tempo.value))));

  const raga = nameField("s-raga", settings.defaultRaga, ragaNameList, isKnownRagaName);
  raga.input.addEventListener("change", () => apply(() => (settings.defaultRaga = raga.input.value.trim())));
  const tala = nameField("s-tala", settings.defaultTala, talaNameList, isKnownTalaName);
  tala.input.addEventListener("change", () => apply(() => (settings.defaultTala = tala.input.value.trim())));

  const first = select("s-first", [["Pa", text.firstPa], ["Ma1", text.firstMa1]], settings.droneFirstSwara);
  first.addEventListener("change", () => apply(() => (settings.droneFirstSwara = first.value === "Ma1" ? "Ma1" : "Pa")));

  const cents = control("input", "s-cents");
  Object.assign(cents, { type: "range", min: "-50", max: "50", step: "1", value: String(settings.droneFineCents) });
  const centsShown = el("span", "", String(settings.droneFineCents));
  centsShown.id = "s-cents-v";
  centsShown.style.cssText = "width:38px;text-align:right;color:var(--muted)";
  cents.addEventListener("input", () =>
    apply(() => {
      settings.droneFineCents = wholeFromInput(cents.value, 0);
      centsShown.textContent = String(settings.droneFineCents);
    }),
  );

  const gamaka = el("input");
  Object.assign(gamaka, { id: "s-gamaka", type: "checkbox", checked: settings.gamakaPlayback === true });
  gamaka.addEventListener("change", () => apply(() => (settings.gamakaPlayback = gamaka.checked)));

  const instrument = select("s-inst", instrumentIds.map((id) => [id, text.instruments[id]] as const), settings.instrument);
  instrument.addEventListener("change", () =>
    apply(() => (settings.instrument = instrumentIds.find((id) => id === instrument.value) ?? "veena")),
  );

  const done = el("button", "", text.done);
  done.id = "s-close";
  done.type = "button";
  done.style.cssText = "font-size:12px;padding:6px 14px;border:1px solid var(--border);border-radius:7px;background:var(--surface);color:var(--fg);cursor:pointer";
  const footer = el("div", "", done);
  footer.style.cssText = "display:flex;justify-content:flex-end;margin-top:16px";

  const title = el("div", "", text.title);
  title.style.cssText = "font-weight:700;font-size:14px";
  // Above the studio's other dialogs and panels, which may stay open under it.
  const { overlay, box } = dialogFrame({ top: "8vh", width: "min(520px,94vw)", maxHeight: "84vh", layer: 72 });
  overlay.className = "cn-settings";
  box.append(
    title,
    heading(text.defaultsHead),
    row(text.sa, sa),
    row(text.tempo, tempo),
    row(text.raga, ...raga.parts),
    row(text.tala, ...tala.parts),
    heading(text.droneHead),
    row(text.firstSwara, first),
    row(text.cents, cents, centsShown),
    heading(text.playbackHead),
    row(text.gamaka, gamaka),
    row(text.instrument, instrument),
    footer,
  );
  const close = (): void => overlay.remove();
  done.addEventListener("click", close);
  overlay.addEventListener("mousedown", (event) => {
    if (event.target === overlay) {
      close();
    }
  });
  document.body.append(overlay);
}
