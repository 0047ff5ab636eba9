// Every text of the studio's frame that a user reads: the dialog kit, the
// side panel and the settings dialog.

/** Texts of the dialog kit. */
export const kitTexts = {
  ok: "OK",
  close: "Close",
  dragHandle: "⠿  drag to move",
} as const;

/** Texts of the side panel. */
export const panelTexts = {
  introBefore: "Write a ",
  introCode: "```carnatic",
  introAfter: " block for a live swara/tala grid. Insert a starter, or transcribe audio:",
  kritisHead: "Famous kritis",
  caretClosed: "▸",
  caretOpen: "▾",
} as const;

/** Texts of the settings dialog. */
export const settingsTexts = {
  title: "Indian classical — settings & packages",
  defaultsHead: "Defaults for new transcriptions",
  droneHead: "Shruti box / drone",
  playbackHead: "Playback",
  sa: "Sa (tonic)",
  saAuto: "Auto",
  tempo: "Tempo (BPM)",
  raga: "Raga",
  tala: "Tala",
  none: "(none)",
  firstSwara: "First swara",
  firstPa: "Pa (panchama shruti)",
  firstMa1: "Ma₁ (madhyama shruti)",
  cents: "Fine-tune (cents)",
  gamaka: "Gamaka-aware playback",
  instrument: "Instrument",
  instruments: {
    veena: "Veena (plucked)",
    violin: "Violin (bowed)",
    flute: "Flute",
    harmonium: "Harmonium / reed",
    sine: "Sine (pure)",
  },
  known: "✓ known",
  custom: "• custom",
  done: "Done",
} as const;

/** Texts the studio's commands show when they cannot run. */
export const frameStatus = {
  notAvailable: (what: string) => `${what} is not available in this build`,
} as const;

/** The side panel's groups in order, each with its buttons (label, palette command); a group of null holds buttons outside any group. */
export const panelGroups: readonly { label: string | null; buttons: readonly (readonly [string, string])[] }[] = [
  {
    label: "📝 Compose",
    buttons: [
      ["📝 New composition (guided grid)", "carnatic.newComposition"],
      ["▸ Sarali Varisai", "carnatic.insert.sarali"],
      ["▸ Kriti scaffold", "carnatic.insert.kriti"],
      ["▸ Example score", "carnatic.insert.example"],
      ["🎹  Note palette", "carnatic.palette"],
      ["⌗  Cell entry (auto-advance grid)", "carnatic.cellEntry"],
      ["〰  New sangati (copy previous line)", "carnatic.sangatiDup"],
      ["🥁  Konnakkol / percussion", "carnatic.konnakkol"],
    ],
  },
  {
    label: "🎙 Transcribe",
    buttons: [
      ["🎙  Transcribe audio → swaras", "carnatic.transcribe"],
      ["🗂  Batch transcribe (folder/album)", "carnatic.batch"],
      ["🔎  Identify raga of a recording", "carnatic.identifyRaga"],
    ],
  },
  {
    label: "🎓 Practice",
    buttons: [
      ["🎤  Voice tuner", "carnatic.tuner"],
      ["🎵  Shruti box / tambura", "carnatic.shruti"],
      ["🎧  Sadhakam ear-trainer", "carnatic.sadhakam"],
      ["🎼  Varisai practice (any scale)", "carnatic.varisai"],
      ["🧮  Kanakku workbench (mora/korvai)", "carnatic.kanakku"],
      ["🎓  Konnakkol trainer (call & response)", "carnatic.konnakkolTrainer"],
      ["🎧  Learn-along A–B player", "carnatic.learnAlong"],
      ["🎼  Compare renditions", "carnatic.compare"],
    ],
  },
  {
    label: "🪕 Hindustani",
    buttons: [
      ["▸ Bandish scaffold (Yaman · Teentaal)", "carnatic.insert.bandish"],
      ["⚙  Hindustani package & settings", "carnatic.settings"],
    ],
  },
  {
    label: "📚 Reference & library",
    buttons: [
      ["📖 Carnatic guide / help", "carnatic.help"],
      ["📖  Raga reference", "carnatic.ragaDict"],
      ["〜  Gamaka guide", "carnatic.gamakaGuide"],
      ["📚  Repertoire & set-lists", "carnatic.repertoire"],
    ],
  },
  { label: null, buttons: [["⚙  Settings & packages", "carnatic.settings"]] },
];
