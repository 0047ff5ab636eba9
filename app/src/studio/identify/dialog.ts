// The raga identification tool: a picked recording is decoded, its melody
// tracked in the analysis worker, and the closest raga shown with its
// alternatives. Names enter the dialog as text.

import { errorText } from "../../backend";
import { el } from "../../shell/frame";
import { decodeAudioFile } from "../audio-input";
import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton } from "../frame/dialog-kit";
import { pickAudioFiles, pickerIntro } from "../transcribe/picker";
import { analysisClient } from "../transcribe/roads";
import { progressText, type RecordingAnalysis } from "../analysis";
import { identifyTexts as text } from "./strings";

function showResult(analysis: RecordingAnalysis): void {
  const parts: HTMLElement[] = [];
  const title = el("div", "", text.resultTitle);
  title.style.cssText = "font-weight:600;font-size:15px;margin-bottom:10px";
  parts.push(title);
  const guess = analysis.raga;
  if (guess !== null) {
    const name = el("div", "ir-name", guess.name);
    name.style.cssText = "font-size:26px;font-weight:800;margin-bottom:6px";
    const line = el(
      "div", "ir-line",
      (guess.confident ? text.confident : text.bestGuess) + (guess.alts.length > 0 ? text.alternatives(guess.alts) : "") + text.sa(analysis.sa),
    );
    const note = el("div", "", text.note);
    note.style.cssText = "font-size:12px;color:var(--muted);margin-top:10px";
    parts.push(name, line, note);
  } else {
    parts.push(el("div", "ir-line", text.noPitch));
  }
  const close = studioButton(text.close);
  close.id = "ir-close";
  const buttons = el("div", "", close);
  buttons.style.cssText = "display:flex;justify-content:flex-end;margin-top:14px";
  const dialog = openStudioDialog([...parts, buttons]);
  close.addEventListener("click", dialog.close);
}

/** Opens the identify tool. */
export async function openIdentifyRaga(): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const intro = pickerIntro(text.pickerTitle, text.pickerLine);
  const [file] = await pickAudioFiles(intro, false);
  if (file === undefined) {
    return;
  }
  api.setStatus(text.analysing);
  const samples = await decodeAudioFile(file);
  if (samples === null) {
    api.setStatus(text.audioNotSupported);
    return;
  }
  try {
    const onProgress = (fraction: number): void => api.setStatus(progressText(text.analysing, fraction));
    const analysis = await analysisClient().analyse(samples, { sa: 0, raga: true }, { onProgress });
    api.setStatus("");
    showResult(analysis);
  } catch (error) {
    api.setStatus(text.error(errorText(error)));
  }
}
