// The texts of the preview and the analysis.

/** The preview's own texts. */
export const strings = {
  copy: "Copy",
  copied: "Copied",
  plainText: "text",
  analyzeError: "analyze error",
} as const;
