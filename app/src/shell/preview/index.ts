// The preview and the analysis cadence: the note rendered to HTML, cleaned
// and completed in the page, and the back end's analysis of the text a
// quarter of a second after the last change.

import { byId } from "../frame";
import { wirePreviewLinks } from "./links";

export * from "./model";
export { ANALYSIS_DELAY_MS, runAnalysis, scheduleAnalysis } from "./analysis";
export { inlineImages } from "./images";
export { previewRoot, previewShown, renderPreview } from "./render";
export { sanitizeExportMarkup } from "./sanitize";
export { togglePreview } from "./toggle";

/** Wires the preview pane's links. */
export function wirePreview(): void {
  wirePreviewLinks(byId("preview"));
}
