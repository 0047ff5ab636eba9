// The texts of the exports.

/** The exports' own texts. */
export const strings = {
  htmlFilter: "HTML",
  wordFilter: "Word",
  exportedHtml: "exported HTML",
  exportedDocx: "exported DOCX",
  exportError: "export error",
  pdfError: "pdf error",
  printOpened: "print dialog opened — choose “Save as PDF”",
} as const;
