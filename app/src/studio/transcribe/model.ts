// The transcribe dialog's pure rules: the Sa choices, the hints of the raga
// and tala fields, the request read from the fields, and the recording
// button's clock.

import { defaultTempo, type TranscriptionRequest } from "../analysis";
import { ragaByName, talaByName } from "../notation";
import { transcribeTexts } from "./strings";

/** The Sa choices of the tools that ask for a tonic: value (Hz, as text) and label. */
export const saPitchChoices: readonly { value: string; label: string }[] = [
  { value: "196.00", label: "G3 (low)" },
  { value: "220.00", label: "A3" },
  { value: "233.08", label: "A#3" },
  { value: "246.94", label: "B3" },
  { value: "261.63", label: "C4" },
  { value: "277.18", label: "C#4" },
  { value: "293.66", label: "D4" },
  { value: "311.13", label: "D#4" },
  { value: "329.63", label: "E4" },
];

/** An option's text: the label, " · ", the value and " Hz". */
export function saChoiceText(choice: { value: string; label: string }): string {
  return `${choice.label} · ${choice.value} Hz`;
}

/** A field's hint: empty for an empty field, "known" (green) for a name the table knows, else "custom". */
export interface FieldHint {
  text: string;
  known: boolean;
}

/** The hint of the raga or the tala field. */
export function fieldHint(kind: "raga" | "tala", value: string): FieldHint {
  const name = value.trim();
  if (name === "") {
    return { text: "", known: false };
  }
  const found = kind === "raga" ? ragaByName(name) : talaByName(name);
  return found === undefined ? { text: transcribeTexts.hintCustom, known: false } : { text: transcribeTexts.hintKnown, known: true };
}

/** The dialog's fields as text, the way the request reads them. */
export interface TranscribeFields {
  sa: string;
  raga: string;
  tala: string;
  bpm: string;
  bpmAuto: boolean;
  studio: boolean;
}

/**
 * The request of the fields: Sa 0 (automatic) when not a number; the tempo
 * 0 (automatic) when its box is ticked, else the whole number typed, 80 when
 * that is not a number or 0. The tempo's bounds are not enforced here: the
 * typed value goes into the block's header as it is.
 */
export function readTranscriptionRequest(fields: TranscribeFields): TranscriptionRequest {
  const sa = Number.parseFloat(fields.sa);
  const typed = Number.parseInt(fields.bpm, 10);
  return {
    sa: Number.isFinite(sa) ? sa : 0,
    ragaName: fields.raga.trim(),
    talaName: fields.tala.trim(),
    bpm: fields.bpmAuto ? 0 : Number.isFinite(typed) && typed !== 0 ? typed : defaultTempo,
    studio: fields.studio,
  };
}

/** Minutes and two-digit seconds of an elapsed time, for the Stop button. */
export function elapsedText(milliseconds: number): string {
  const seconds = Math.max(0, Math.floor(milliseconds / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}
