// Every text of the notation grid that a user reads.

/** Labels of the header table's rows. */
export const headerLabels = {
  kriti: "Kriti",
  bandish: "Bandish",
  type: "Type",
  composer: "Composer",
  raga: "Raga",
  tala: "Tala",
  talaName: "Tala name",
  talaAngas: "Tala angas",
  talaCount: "Tala count",
  taal: "Taal",
  theka: "Theka",
  vadiSamvadi: "Vadi · Samvadi",
  samay: "Samay",
  mukhda: "Mukhda",
  language: "Language",
  god: "God",
  tempo: "Tempo",
  sruti: "Sruti",
  srutiSa: "Sruti (Sa)",
} as const;

/** The pieces of the header's values and of its compact line. */
export const headerTexts = {
  mela: (mela: number) => ` · mela ${mela}`,
  janyaOf: (mela: number) => ` · janya of mela ${mela}`,
  janya: " · janya",
  talaName: (system: string) => `${system} tala`,
  bpm: (tempo: string) => `${tempo} bpm`,
  sa: (sruti: string) => `Sa ${sruti}`,
  hz: (hz: number) => ` (${hz} Hz)`,
  thaat: (thaat: string) => ` · ${thaat} thaat`,
  thaatShort: (thaat: string) => ` · ${thaat}`,
  taalMatras: (matras: number, vibhags: readonly number[]) => ` — ${matras} matras (${vibhags.join("+")})`,
  compactTala: (tala: string) => `Tala ${tala}`,
  compactTaal: (taal: string) => `Taal ${taal}`,
  count: (count: number) => ` (${count})`,
  noSamvadi: "—",
  /** Joins the parts of the compact header line. */
  separator: "  ·  ",
} as const;

/** Texts of the kriya line. */
export const kriyaTexts = {
  taalTitle: "taal marks per matra — × sam · digits talis · 0 khali",
  talaTitle: "kriya — the hand pattern per akshara: 👏 clap · 2 3 4 finger counts · ✋ wave",
  sam: "×",
  beat: "·",
  vibhagSeparator: "  |  ",
  gestureSeparator: "  ",
} as const;

/** Labels and titles of the grid's buttons. */
export const buttonTexts = {
  play: "▶ Play",
  stop: "■ Stop",
  speedTitle: "Playback speed",
  speedIcon: "⏱",
  speed: (factor: number) => `${factor}×`,
  midi: "⬇ MIDI",
  lilyPond: "⬇ LilyPond",
  musicXml: "⬇ MusicXML",
  wav: "⬇ WAV",
  print: "⎙ Print/PDF",
  typeset: "▦ Typeset",
  typesetTitle: "Publication SVG/PNG (+ Western staff)",
  transform: "⇄ Transform",
  sahitya: "✎ Sahitya",
  practice: "🎯 Practice",
  konnakkol: "▶",
  konnakkolTitle: "play konnakkol",
} as const;

/** The grid's other texts. */
export const gridTexts = {
  sangati: (count: number) => `Sangati ${count}`,
  rest: "·",
  westernRemark: (mode: string, sa: string) =>
    `Western notes · ${mode} · ${sa} — derived from swaras; gamakas shown as base pitch, verify by ear.`,
  saRelative: "Sa = C (relative)",
  saAbsolute: (sruti: string) => `Sa = ${sruti}`,
  saUnknown: "Sa unknown → C",
  advisories: (count: number) => `⚠ ${count} advisory ${count === 1 ? "note" : "notes"}`,
  draftBadge: (label: string) => `⚠ ${label}`,
} as const;
