// Every text of the practice room that a user reads.

export const practiceTexts = {
  title: "🎯 Practice room",
  intro: (count: number, raga: string | undefined, tala: string | undefined) =>
    `${count} swaras${raga === undefined ? "" : ` · ${raga}`}${tala === undefined ? "" : ` · ${tala}`}. ` +
    "Set your Sa, turn on the drone/tala, then sing and score yourself.",
  tooFew: "add some swaras first, then practice",
  saLabel: "Sa (tonic)",
  saAuto: "Auto-detect from my singing",
  drone: "🎵 Tanpura",
  tala: "🥁 Tala",
  /** The speed buttons' labels, slowest first. */
  speeds: ["½×", "1×", "2×", "3×"],
  wholeNotation: "Whole notation",
  loop: "🔁 Loop",
  loopTip: "Loop the selected section for drilling",
  play: "▶ Play reference",
  stopPlay: "■ Stop",
  record: "● Record & score",
  stopRecord: "■ Stop & score",
  close: "Close",
  scoring: "scoring…",
  scoringError: (message: string) => `scoring error: ${message}`,
  accuracy: (matched: number, near: number, wrong: number, missed: number, extra: number) =>
    `swara accuracy · ✓${matched} ~${near} ✗${wrong} ·missed ${missed}${extra === 0 ? "" : ` ·extra ${extra}`}`,
  legend: "Green = on · yellow = slightly off (sruti) · red = wrong swara · grey = missed. Best-effort — verify by ear.",
} as const;
