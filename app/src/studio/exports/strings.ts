// Every text of the score writers that a user reads.

/** Texts written into exported scores and their file names. */
export const exportTexts = {
  /** Base name of an export when the block has neither a kriti nor a raga. */
  defaultFileBase: "score",
  /** Title of a score when the block names no work. */
  defaultTitle: "Carnatic score",
  /** Name of the one part of a MusicXML score. */
  partName: "Voice",
  /** Follows the provenance of a draft. */
  draftSuffix: " — DRAFT, not the traditional tune",
} as const;

/** The export flow's file types: default extension, dialog filter, and the status texts of success and failure. */
export const scoreFormats = {
  midi: { extension: "mid", filter: { name: "MIDI", extensions: ["mid"] }, done: "exported MIDI", failed: "MIDI export error: " },
  lilyPond: { extension: "ly", filter: { name: "LilyPond", extensions: ["ly"] }, done: "exported LilyPond", failed: "LilyPond export error: " },
  musicXml: {
    extension: "musicxml",
    filter: { name: "MusicXML", extensions: ["musicxml", "xml"] },
    done: "exported MusicXML",
    failed: "MusicXML export error: ",
  },
  wav: { extension: "wav", filter: { name: "WAV audio", extensions: ["wav"] }, done: "exported WAV", failed: "WAV export error: " },
  svg: { extension: "svg", filter: { name: "SVG", extensions: ["svg"] }, done: "exported SVG", failed: "SVG export error: " },
  png: { extension: "png", filter: { name: "PNG image", extensions: ["png"] }, done: "exported PNG", failed: "PNG export error: " },
} as const;

/** One of the export flow's file types. */
export type ScoreFormat = (typeof scoreFormats)[keyof typeof scoreFormats];

/** Texts of the typeset drawing and its dialog. */
export const typesetTexts = {
  title: "Typeset preview",
  svg: "⬇ SVG",
  png: "⬇ PNG",
  close: "Close",
  note: "Publication typeset",
  noteWestern: " with Western staff (base pitch; gamakas not shown)",
  noteEnd: ". For PDF, use ⎙ Print/PDF on the score.",
  renderingPng: "rendering PNG…",
  pngUnavailable: "PNG render unavailable",
  raga: (raga: string) => `Raga ${raga}`,
  tala: (tala: string) => `Tala ${tala}`,
  bpm: (tempo: string) => `${tempo} bpm`,
  draft: (label: string) => `⚠ ${label}`,
  headerSeparator: "  ·  ",
  sangati: "sangati",
  clef: "𝄞",
  sharp: "♯",
  gamaka: "∿",
  rest: "-",
} as const;
