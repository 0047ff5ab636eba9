// The MusicXML writer: a MusicXML 3.1 partwise score with one part and one
// measure holding the melody as plain pitches; Sa is C4.

import type { NotationBlock } from "../notation";
import { buildEventTimeline } from "../sound/timeline";
import { provenanceText } from "./provenance";
import { exportTexts } from "./strings";
import { escapeXmlText } from "./xml";

/** Divisions per quarter note. */
export const divisionsPerQuarter = 4;

const steps = ["C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B"] as const;
const sharps = new Set([1, 3, 6, 8, 10]);

/** The `pitch` element of a MIDI key, sharps only (61 is C with alter 1 in octave 4). */
export function musicXmlPitch(key: number): string {
  const pitchClass = ((key % 12) + 12) % 12;
  const alter = sharps.has(pitchClass) ? "<alter>1</alter>" : "";
  return `<pitch><step>${steps[pitchClass] ?? "C"}</step>${alter}<octave>${Math.floor(key / 12) - 1}</octave></pitch>`;
}

/**
 * The block as a MusicXML document in one string, without indentation: work
 * title, provenance when known, one part "Voice" with one measure (divisions
 * 4, 4/4, treble clef, the tempo) and one quarter-typed note or rest per
 * timeline event, its length in the duration alone.
 */
export function musicXmlText(block: NotationBlock): string {
  const { meta } = block;
  const timeline = buildEventTimeline(block);
  const title = meta.kriti || meta.raga || exportTexts.defaultTitle;
  const provenance = provenanceText(meta);
  const notes = timeline.events.map((event) => {
    const duration = Math.max(1, Math.round(event.beats * divisionsPerQuarter));
    const sound = event.semi === null ? "<rest/>" : musicXmlPitch(60 + event.semi);
    return `<note>${sound}<duration>${duration}</duration><type>quarter</type></note>`;
  });
  return [
    '<?xml version="1.0" encoding="UTF-8"?>\n',
    '<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.1 Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd">\n',
    '<score-partwise version="3.1">',
    `<work><work-title>${escapeXmlText(title)}</work-title></work>`,
    provenance === undefined
      ? ""
      : `<identification><miscellaneous><miscellaneous-field name="provenance">${escapeXmlText(provenance)}</miscellaneous-field></miscellaneous></identification>`,
    `<part-list><score-part id="P1"><part-name>${exportTexts.partName}</part-name></score-part></part-list>`,
    '<part id="P1"><measure number="1">',
    `<attributes><divisions>${divisionsPerQuarter}</divisions><key><fifths>0</fifths></key>`,
    "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>",
    `<direction><sound tempo="${timeline.bpm}"/></direction>`,
    ...notes,
    "</measure></part></score-partwise>",
  ].join("");
}
