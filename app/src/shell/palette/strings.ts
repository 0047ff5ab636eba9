// The palette's texts.

/** The palette's own texts. */
export const strings = {
  noMatches: "No matches",
} as const;
