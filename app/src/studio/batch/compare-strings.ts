// Every text of the comparison of renditions.

export const compareTexts = {
  title: "Compare renditions",
  pickerLine: "Pick two or more recordings of the same piece — the first is the reference (A); the rest are lined up against it.",
  needTwo: "Pick at least two recordings to compare against the reference.",
  comparing: "decoding & comparing…",
  badReference: "reference recording could not be decoded",
  resultTitle: "Rendition comparison",
  reference: "Reference (A): ",
  referenceAfter: " — every other version is lined up against it.",
  columns: ["Rendition", "Similarity", "Shared", "Differ", "Unique"],
  unsupported: "unsupported audio",
  note: "Aligns the melodic swara sequences (sangati-level differences) against the reference. Best-effort — verify by ear.",
  close: "Close",
  error: (message: string) => `comparison error: ${message}`,
} as const;
