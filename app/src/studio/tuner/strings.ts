// Every text of the voice tuner that a user reads.

export const tunerTexts = {
  title: "🎤 Voice tuner",
  intro: "Sing a note — see the nearest swara (relative to Sa) and how many cents sharp/flat.",
  saLabel: "Sa (tonic)",
  none: "—",
  listening: "listening…",
  stopped: "stopped",
  zero: "0¢",
  low: "−50¢",
  high: "+50¢",
  start: "● Start mic",
  stop: "■ Stop mic",
  close: "Close",
  notSupported: "mic/audio not supported",
  denied: "microphone unavailable or denied",
} as const;
