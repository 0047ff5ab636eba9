// Every text of the block, scale and WAV players that a user reads.

/** Status and error-box texts of block playback. */
export const playTexts = {
  notSupported: "audio not supported",
  sequencing: "play failed (sequencing): ",
  noNotes: "add some swaras first",
  renderFailed: "audio render failed: ",
  playFailed: "playback failed: ",
  rendering: (notes: number, instrument: string) => `♪ rendering ${notes} notes · ${instrument}…`,
  playing: (notes: number, instrument: string) => `▶ playing ${notes} notes · ${instrument}`,
  /** Precedes the message in a block's error box. */
  errorMark: "⚠ ",
  /** Precedes the error object in the developer console. */
  consolePrefix: "[carnatic] play:",
} as const;

/** Status texts of the WAV export (its save flow's own texts are the score formats'). */
export const wavTexts = {
  nothing: "nothing to render",
  rendering: "rendering WAV…",
  unavailable: "audio render unavailable",
} as const;
