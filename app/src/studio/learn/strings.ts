// Every text of the learn-along player.

export const learnTexts = {
  pickerTitle: "Learn-along player",
  pickerLine: "Pick a class/reference recording — loop an A–B region, slow it down (pitch kept), and notate along in the editor.",
  close: "Close",
  setA: "Set A",
  setB: "Set B",
  clear: "Clear",
  loop: "Loop A–B",
  speed: "Speed ",
  pitchKept: "(pitch kept)",
  follow: "Highlight sung swara (analyses pitch)",
  draft: "Transcribe A–B → draft",
  ready: "Play, mark A then B, tick Loop, and type in the editor.",
  decoding: "decoding…",
  undecodable: "could not decode audio (unsupported codec/container)",
  transcribing: "transcribing…",
  inserted: (from: string, to: string) => `draft inserted (${from} – ${to}) — verify & correct`,
  failed: (message: string) => `transcription failed: ${message}`,
  analysing: "analysing pitch…",
  unanalysable: "could not analyse audio for follow-along",
  analysed: (sa: number) => `pitch analysed — Sa ≈ ${Math.round(sa)} Hz`,
} as const;
