// The analysis cadence: a quarter of a second after the last change of the
// main editor's text the back end analyses it; the problems list shows the
// result and the preview, when shown, is rendered from the same text.

import { analyze } from "../../backend";
import { mainEditor } from "../editor";
import { setStatus, statusCount } from "../frame";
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

/**
 * Restarts the analysis timer; a burst of typing is analysed once, after its
 * last change. Its count of problems replaces the status line unless
 * something else was reported since the change ("saved" stays).
 */
export function scheduleAnalysis(): void {
  cancelPending();
  const statusAtChange = statusCount();
  analysisTimer = setTimeout(() => {
    analysisTimer = null;
    void runAnalysis(statusAtChange);
  }, ANALYSIS_DELAY_MS);
}

/**
 * Analyses the main editor's text now and then renders the preview. A
 * pending timed analysis is cancelled first, so that it cannot replace the
 * status that the caller (opening a note) is about to show. With
 * `statusAtChange`, the status line is written only when nothing was
 * reported since that count.
 */
export async function runAnalysis(statusAtChange?: number): Promise<void> {
  cancelPending();
  const generation = ++analysisGeneration;
  const mayReport = () => statusAtChange === undefined || statusCount() === statusAtChange;
  const text = mainEditor().state.doc.toString();
  try {
    const result = await analyze({ source: text });
    if (generation === analysisGeneration) {
      showDiagnostics(result.diagnostics ?? [], text, !mayReport());
    }
  } catch {
    if (generation === analysisGeneration && mayReport()) {
      setStatus(strings.analyzeError);
    }
  }
  if (generation === analysisGeneration) {
    await renderPreview(text);
  }
}
