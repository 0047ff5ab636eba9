// Every text of the raga identification tool.

export const identifyTexts = {
  pickerTitle: "Identify raga of a recording",
  pickerLine: "Pick a recording — the melody is analysed and matched to the closest raga. Best-effort; verify by ear.",
  analysing: "analysing raga…",
  audioNotSupported: "audio not supported",
  resultTitle: "Raga identification",
  confident: "confident",
  bestGuess: "best guess",
  alternatives: (names: readonly string[]) => ` · could also be ${names.join(", ")} (same swaras)`,
  sa: (hz: number) => ` · Sa ≈ ${Math.round(hz)} Hz`,
  note: "Best-effort — distinctive scales (Nattai, Varali…) are reliable; shared-scale ragas are a guess. Verify by ear.",
  noPitch: "Not enough clear pitch to identify.",
  close: "Close",
  error: (message: string) => `raga identification error: ${message}`,
} as const;
