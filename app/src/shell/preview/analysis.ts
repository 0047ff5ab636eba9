// The analysis cadence: a quarter of a second after the last change of the
// main editor's text the back end analyses it; the problems list shows the
// result and the preview, when shown, is rendered from the same text.

import { analyze } from "../../backend";
import { mainEditor } from "../editor";
import { setStatus } from "../frame";
import { showDiagnostics } from "../problems";
import { renderPreview } from "./render";
import { strings } from "./strings";

/** The pause after the last change before the analysis runs. */
export const ANALYSIS_DELAY_MS = 250;

let analysisTimer: ReturnType<typeof setTimeout> | null = null;
/** Raised by every analysis; an answer that arrives after a newer analysis started is dropped. */
let analysisGeneration = 0;

function cancelPending(): void {
  if (analysisTimer !== null) {
    clearTimeout(analysisTimer);
    analysisTimer = null;
  }
}

/** Restarts the analysis timer; a burst of typing is analysed once, after its last change. */
export function scheduleAnalysis(): void {
  cancelPending();
  analysisTimer = setTimeout(() => {
    analysisTimer = null;
    void runAnalysis();
  }, ANALYSIS_DELAY_MS);
}

/**
 * Analyses the main editor's text now and then renders the preview. A
 * pending timed analysis is cancelled first, so that it cannot replace the
 * status that the caller (opening a note) is about to show.
 */
export async function runAnalysis(): Promise<void> {
  cancelPending();
  const generation = ++analysisGeneration;
  const text = mainEditor().state.doc.toString();
  try {
    const result = await analyze({ source: text });
    if (generation === analysisGeneration) {
      showDiagnostics(result.diagnostics ?? [], text);
    }
  } catch {
    if (generation === analysisGeneration) {
      setStatus(strings.analyzeError);
    }
  }
  if (generation === analysisGeneration) {
    await renderPreview(text);
  }
}
