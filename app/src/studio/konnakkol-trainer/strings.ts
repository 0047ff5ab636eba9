// Every text of the konnakkol trainer.

export const trainerTexts = {
  title: "🎓 Konnakkol trainer",
  line: "Call and response: hear the phrase, recite it back in the gap (tala taps keep time). Syllabary rounds double in speed. 🎙 scores your <i>timing</i> against the pulse grid — keep the tala with your hand while you recite.",
  modes: [
    ["syllabary", "Syllabary ladder"],
    ["sarvalaghu", "Sarvalaghu"],
    ["mora", "Mora"],
    ["series", "Expanding series"],
  ] as const,
  gati: (gati: number) => `gati ${gati}`,
  bpm: "bpm",
  rounds: (rounds: number) => `${rounds} rounds`,
  play: "▶ Call &amp; response",
  recite: "🎙 Recite &amp; score",
  stop: "■ Stop",
  close: "Close",
  countIn: "count-in… then recite",
  noAudio: "no audio recorded",
  audioNotSupported: "audio not supported",
  summary: (matched: number, expected: number, extra: number, meanMs: number) =>
    `${matched}/${expected} on the grid · ${extra} extra · mean off ${Math.round(meanMs)} ms — timing only (anchored to your first syllable); keep tala with your hand.`,
} as const;
