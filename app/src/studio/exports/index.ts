// The score writers: MIDI, MusicXML and LilyPond text from a notation block.
// Pure: they build bytes and text; saving them is the export flow's job.

export { scoreFileBase } from "./file-name";
export { midiFileBytes, ticksPerQuarter, variableLength } from "./midi";
export { divisionsPerQuarter, musicXmlPitch, musicXmlText } from "./musicxml";
export { escapeXmlText } from "./xml";
export { lilyPondDuration, lilyPondPitch, lilyPondQuote, lilyPondText } from "./lilypond";
export { provenanceText } from "./provenance";
export { exportTexts } from "./strings";
