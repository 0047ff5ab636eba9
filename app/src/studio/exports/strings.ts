// Every text of the score writers that a user reads.

/** Texts written into exported scores and their file names. */
export const exportTexts = {
  /** Base name of an export when the block has neither a kriti nor a raga. */
  defaultFileBase: "score",
  /** Title of a score when the block names no work. */
  defaultTitle: "Carnatic score",
  /** Name of the one part of a MusicXML score. */
  partName: "Voice",
  /** Follows the provenance of a draft. */
  draftSuffix: " — DRAFT, not the traditional tune",
} as const;
