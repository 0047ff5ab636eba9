// Showing the preview in place of the editor column, and back.

import { mainEditor } from "../editor";
import { byId, scrollFraction } from "../frame";
import { renderPreview } from "./render";

/**
 * Shows or hides the preview in place of the editor column, carrying the
 * reading position across as a fraction of the scrollable height.
 */
export function togglePreview(show: boolean): void {
  const preview = byId("preview");
  const scroller = mainEditor().scrollDOM;
  const leaving = show ? scroller : preview;
  const fraction = scrollFraction(leaving.scrollTop, leaving.scrollHeight, leaving.clientHeight);
  preview.classList.toggle("hidden", !show);
  byId("editorCol").classList.toggle("hidden", show);
  const split = document.getElementById("splitCol");
  if (split && split.dataset.open === "true") {
    split.classList.toggle("hidden", show);
  }
  byId("fmtbar").classList.toggle("hidden", show);
  byId("split-editor").classList.add("hidden");
  byId("previewBtn").classList.toggle("on", show);
  if (show) {
    void renderPreview(mainEditor().state.doc.toString()).then(() => {
      preview.scrollTop = fraction * Math.max(0, preview.scrollHeight - preview.clientHeight);
    });
  } else {
    requestAnimationFrame(() => {
      scroller.scrollTop = fraction * Math.max(0, scroller.scrollHeight - scroller.clientHeight);
      mainEditor().focus();
    });
  }
}
