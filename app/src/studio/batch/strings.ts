// Every text of batch transcription.

export const batchTexts = {
  title: "Batch transcription",
  noVault: "Open a vault first — each recording is saved as one note in the current vault.",
  openVault: "Open vault…",
  pickerLine:
    "Pick an album/folder of recordings — each becomes one note in your vault. Best-effort drafts to verify &amp; correct. Raga auto-detected when the default is blank.",
  summary: (count: number) =>
    `${count} file${count === 1 ? "" : "s"} → one note each in the vault. Best-effort drafts — verify each. Raga auto-detected when the default is blank.`,
  queued: "…queued",
  transcribing: "transcribing…",
  saved: "✓ saved",
  error: (message: string) => `error: ${message}`,
  undecodable: "could not decode audio (unsupported codec/container, or the file is too long to render)",
  copy: "Copy error report",
  copied: "Copied ✓",
  copyFailed: "Copy failed — select & Ctrl+C",
  close: "Close",
  done: (saved: number, failed: number) => `batch done — ${saved} saved${failed > 0 ? `, ${failed} failed` : ""}`,
  noteIntro: (file: string) => `> Transcribed from **${file}** — best-effort draft, please verify & correct.`,
} as const;
