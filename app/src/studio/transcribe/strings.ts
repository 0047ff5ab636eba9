// Every text of the transcribe dialog and its roads that a user reads.

export const transcribeTexts = {
  title: "Transcribe audio → swaras",
  intro:
    "Best-effort draft to verify &amp; correct. <b>Tip:</b> for the cleanest result, enter the <b>Raga</b> (snaps notes; auto-detected if you leave it blank) and <b>Tala</b> (adds bar lines). Sa can stay on Auto.",
  saLabel: "Sa (tonic)",
  saAuto: "Auto-detect",
  ragaLabel: "Raga (optional — auto-detected if blank; snaps notes)",
  ragaPlaceholder: "e.g. Mohanam",
  talaLabel: "Tala (optional — adds bar lines | ||)",
  talaPlaceholder: "e.g. Adi",
  tempoLabel: "Tempo (BPM)",
  tempoAuto: "Auto-detect tempo from the audio",
  studioLabel: "Studio separation ",
  studioBold: "(HD)",
  studioLine: "Separate voice from accompaniment first — better for full recordings. Slower; needs the HD model.",
  cancel: "Cancel",
  record: "● Record",
  chooseFile: "Choose file…",
  stop: (elapsed: string) => `■ Stop (${elapsed})`,
  hintKnown: "✓ known",
  hintCustom: "• custom (no snapping)",
  // Status texts.
  audioNotSupported: "audio not supported",
  decoding: "decoding audio…",
  transcribing: "transcribing… (best-effort)",
  transcribingSeparated: "transcribing separated voice…",
  transcriptionError: (message: string) => `transcription error: ${message}`,
  inserted: (saNote: string) => `transcription inserted — please verify${saNote}`,
  notInserted: "transcription not inserted: open a note first",
  noVault: "open a vault first — HD separation needs local storage",
  preparingSeparation: "preparing HD separation…",
  separating: "separating voice (HD)… this can take a moment",
  separationUnavailable: (message: string) =>
    `HD separation unavailable (${message}) — add the HD model or use the free path`,
} as const;
