// Every text of the ear-trainer that a user reads.

export const sadhakamTexts = {
  title: "🎧 Sadhakam — swara ear-trainer",
  intro: "Hear Sa, then a mystery swara — pick which svarasthanam it is. Missed swaras come back more often.",
  speed: "speed",
  fast: "fast",
  slow: "slow",
  scalePlaceholder: "— or a raga scale —",
  drone: "Sa drone",
  play: "🔊 Play",
  walk: "🪜 Walk to Sa",
  walkTip: "Hear the mystery swara step down the scale to Sa — the classic way to place a note",
  next: "↻ New swara",
  close: "Close",
  score: (correct: number, attempts: number) => `${correct} / ${attempts}`,
  correct: "✓ Correct — ",
  wrong: "✗ It was ",
  picked: (name: string) => ` (you picked ${name}) — try 🪜 Walk to Sa`,
  audioNotSupported: "audio not supported",
} as const;
