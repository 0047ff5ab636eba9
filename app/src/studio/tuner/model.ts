// The voice tuner's pure parts: what the display shows for a detected pitch,
// and the Sa choices with the starting Sa among them.

import { chromaticSwaraNames } from "../analysis/swaras";
import { saChoiceText, saPitchChoices } from "../transcribe/model";

/** Sa when the settings give none, Hz. */
export const fallbackTunerSa = 261.63;

/** What the tuner shows for one pitch. */
export interface TunerReading {
  /** The nearest swara with one "˙" per octave above the middle one or one "." per octave below. */
  swara: string;
  /** Cents from that swara, -50..50. */
  cents: number;
  /** "in" within 8 cents, "near" within 25, else "off". */
  band: "in" | "near" | "off";
  /** The needle's left edge, percent of the bar, 0..100. */
  needle: number;
  /** The cents as shown: "+" before positive values, "¢" after. */
  centsText: string;
  /** The frequency with one decimal and " Hz". */
  hzText: string;
}

/** The reading of a pitch `hz` (above 0) against Sa. */
export function tunerReading(hz: number, sa: number): TunerReading {
  const x = 12 * Math.log2(hz / sa);
  const k = Math.round(x);
  const cents = Math.round((x - k) * 100) || 0;
  const octave = Math.floor(k / 12);
  const mark = octave > 0 ? "˙".repeat(octave) : ".".repeat(-octave);
  const size = Math.abs(cents);
  return {
    swara: chromaticSwaraNames[((k % 12) + 12) % 12]! + mark,
    cents,
    band: size <= 8 ? "in" : size <= 25 ? "near" : "off",
    needle: Math.min(100, Math.max(0, 50 + cents)),
    centsText: `${cents > 0 ? "+" : ""}${cents}¢`,
    hzText: `${hz.toFixed(1)} Hz`,
  };
}

/** One option of the Sa select. */
export interface SaOption {
  value: string;
  label: string;
  selected: boolean;
}

/**
 * The Sa select's options: the listed choices, the one within 0.5 Hz of the
 * starting Sa selected; a starting Sa that none matches comes first as a
 * selected "Custom · N Hz", so the select shows the Sa the tuner really uses.
 */
export function saOptions(startSa: number): SaOption[] {
  const listed = saPitchChoices.map((choice) => ({
    value: choice.value,
    label: saChoiceText(choice),
    selected: Math.abs(Number(choice.value) - startSa) <= 0.5,
  }));
  if (listed.some((option) => option.selected)) {
    return listed;
  }
  const hz = String(Number(startSa.toFixed(2)));
  return [{ value: hz, label: `Custom · ${hz} Hz`, selected: true }, ...listed];
}

/** A chosen Sa read back: the number, or 261.63 when it is none. */
export function saFromChoice(value: string): number {
  const read = Number.parseFloat(value);
  return Number.isFinite(read) && read > 0 ? read : fallbackTunerSa;
}
