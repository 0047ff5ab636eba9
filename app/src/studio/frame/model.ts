// The music settings as a record: defaults, reading a stored file, the
// ranges the dialog holds values in, and whether a raga or tala name is one
// of the tables' own. Pure: no DOM.

import { carnaticRagaTable, foldName, talaTable } from "../notation";
import { instrumentIds, isInstrumentId, type InstrumentId } from "../sound/model";

export { instrumentIds, type InstrumentId };

/** The studio's settings of one workspace; keys the file holds beyond these are kept and written back. */
export interface MusicSettings {
  /** Sa in Hz for new transcriptions and the tools; 0 = automatic. */
  defaultSa: number;
  /** Tempo in bpm for new transcriptions, 20..400. */
  defaultTempo: number;
  defaultRaga: string;
  defaultTala: string;
  /** First string of the practice drone. */
  droneFirstSwara: "Pa" | "Ma1";
  /** Fine tuning of the drone in cents, −50..50. */
  droneFineCents: number;
  gamakaPlayback: boolean;
  instrument: InstrumentId;
  shrutiVolume: number;
  /** Shruti box duration in minutes. */
  shrutiDurMin: number;
  /** Tala of the shruti box metronome; "" = no metronome. */
  shrutiTala: string;
  shrutiBpm: number;
  /** Reference A in Hz of the shruti box's pitch list. */
  shrutiRef: 440 | 432 | 442;
  shrutiPreset: "Pa" | "Ma1" | "Ni" | "Sa";
  droneVoice: "synth" | "sample" | "custom";
  droneSamplePath: string;
  droneSampleRootHz: number;
  /** Model file for vocal separation; "" = the default location. */
  separationModelPath: string;
  [extra: string]: unknown;
}

/** The settings of a workspace that has none stored. */
export const musicSettingsDefaults: Readonly<MusicSettings> = Object.freeze({
  defaultSa: 0,
  defaultTempo: 80,
  defaultRaga: "",
  defaultTala: "",
  droneFirstSwara: "Pa",
  droneFineCents: 0,
  gamakaPlayback: true,
  instrument: "veena",
  shrutiVolume: 0.8,
  shrutiDurMin: 15,
  shrutiTala: "",
  shrutiBpm: 72,
  shrutiRef: 440,
  shrutiPreset: "Pa",
  droneVoice: "synth",
  droneSamplePath: "",
  droneSampleRootHz: 261.63,
  separationModelPath: "",
});

/** A fresh copy of the defaults. */
export function defaultMusicSettings(): MusicSettings {
  return { ...musicSettingsDefaults };
}

/**
 * The settings a stored file's text gives: the defaults overlaid by every key
 * of the file's object, an unknown instrument replaced by "veena"; the
 * defaults when the text is not a JSON object.
 */
export function musicSettingsFromText(text: string): MusicSettings {
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return defaultMusicSettings();
  }
  if (stored === null || typeof stored !== "object" || Array.isArray(stored)) {
    return defaultMusicSettings();
  }
  const settings: MusicSettings = { ...defaultMusicSettings(), ...(stored as Record<string, unknown>) };
  if (typeof settings.instrument !== "string" || !isInstrumentId(settings.instrument)) {
    settings.instrument = "veena";
  }
  return settings;
}

/** The settings as the file stores them: JSON with a two-space indent. */
export function musicSettingsText(settings: MusicSettings): string {
  return JSON.stringify(settings, null, 2);
}

/** The tempo the dialog stores for what was typed: a whole number held within 20..400, 80 when unreadable or 0. */
export function tempoFromInput(value: string): number {
  const tempo = Math.trunc(Number(value));
  return !Number.isFinite(tempo) || tempo === 0 || value.trim() === "" ? 80 : Math.min(400, Math.max(20, tempo));
}

/** A whole number read from an input, or the fallback when it is unreadable. */
export function wholeFromInput(value: string, fallback: number): number {
  const number = Math.trunc(Number(value));
  return value.trim() === "" || !Number.isFinite(number) ? fallback : number;
}

const ragaNames = new Set(Object.values(carnaticRagaTable.ragas).map((row) => foldName(row.name)));
const talaNames = new Set(Object.values(talaTable.talas).map((row) => foldName(row.name)));

/** True for a blank text or one whose folded form is a display name of the Carnatic raga table (aliases do not count). */
export function isKnownRagaName(name: string): boolean {
  return name.trim() === "" || ragaNames.has(foldName(name));
}

/** True for a blank text or one whose folded form is a display name of the tala table. */
export function isKnownTalaName(name: string): boolean {
  return name.trim() === "" || talaNames.has(foldName(name));
}
