// The comparison of renditions: each picked recording reduced to its held
// swaras, each by its own Sa, and lined up against the first. File names
// enter the table as text.

import { errorText } from "../../backend";
import { el } from "../../shell/frame";
import { pitchSequence, progressText, scorePitchSequence, type Progress } from "../analysis";
import { decodeAudioFile } from "../audio-input";
import { studioContext } from "../frame/context";
import { openStudioDialog, showNotice, studioButton } from "../frame/dialog-kit";
import { pickAudioFiles, pickerIntro } from "../transcribe/picker";
import { analysisClient } from "../transcribe/roads";
import { compareTexts as text } from "./compare-strings";

/** The similarity's colour: green from 70 %, yellow from 45 %, else red. */
export function similarityColour(percent: number): string {
  return percent >= 70 ? "#22c55e" : percent >= 45 ? "#eab308" : "#ef4444";
}

async function sequenceOf(file: File, onProgress: Progress): Promise<number[] | null> {
  const samples = await decodeAudioFile(file);
  if (samples === null) {
    return null;
  }
  const { track, sa } = await analysisClient().analyse(samples, { sa: 0, raga: false }, { onProgress });
  return pitchSequence(track.f0, sa, track.hopSec);
}

function cell(content: string, colour?: string): HTMLTableCellElement {
  const td = el("td", "", content);
  td.style.cssText = `padding:4px 8px;${colour ? `color:${colour};` : ""}`;
  return td;
}

/** Opens the comparison tool. */
export async function openCompareRenditions(): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const files = await pickAudioFiles(
    pickerIntro(text.title, text.pickerLine),
    true,
  );
  if (files.length === 1) {
    showNotice(text.title, text.needTwo);
  }
  if (files.length < 2) {
    return;
  }
  api.setStatus(text.comparing);
  const sequences: (number[] | null)[] = [];
  try {
    for (const [index, file] of files.entries()) {
      // The share of all the recordings done so far.
      const onProgress = (fraction: number): void => api.setStatus(progressText(text.comparing, (index + fraction) / files.length));
      sequences.push(await sequenceOf(file, onProgress));
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  } catch (error) {
    api.setStatus(text.error(errorText(error)));
    return;
  }
  const reference = sequences[0];
  if (reference === null || reference === undefined) {
    api.setStatus(text.badReference);
    return;
  }
  api.setStatus("");

  const head = el("tr", "", ...text.columns.map((column) => {
    const th = el("th", "", column);
    th.style.cssText = "text-align:left;padding:4px 8px;color:var(--muted);font-weight:600";
    return th;
  }));
  const rows = files.slice(1).map((file, index) => {
    const name = cell(file.name);
    name.style.cssText += "max-width:180px;overflow:hidden;text-overflow:ellipsis;white-space:nowrap";
    const sequence = sequences[index + 1];
    if (sequence === null || sequence === undefined) {
      const unsupported = cell(text.unsupported, "#ef4444");
      unsupported.colSpan = 4;
      return el("tr", "rn-row", name, unsupported);
    }
    const score = scorePitchSequence(reference, sequence);
    const percent = Math.round(score.accuracy * 100);
    return el(
      "tr", "rn-row", name,
      cell(`${percent}%`, similarityColour(percent)),
      cell(`${score.matched}✓ ${score.near}~`),
      cell(`${score.wrong} differ`),
      cell(`${score.missed + score.extra} unique`),
    );
  });
  const table = el("table", "", el("thead", "", head), el("tbody", "", ...rows));
  table.style.cssText = "border-collapse:collapse;font-size:12px;margin:10px 0;width:100%";
  const title = el("div", "", text.resultTitle);
  title.style.cssText = "font-weight:600;font-size:15px;margin-bottom:6px";
  const line = el("div", "", text.reference, el("b", "", files[0]!.name), text.referenceAfter);
  line.style.cssText = "font-size:13px";
  const note = el("div", "", text.note);
  note.style.cssText = "font-size:12px;color:var(--muted)";
  const close = studioButton(text.close);
  close.id = "rn-close";
  const buttons = el("div", "", close);
  buttons.style.cssText = "display:flex;justify-content:flex-end;margin-top:14px";
  const dialog = openStudioDialog([title, line, table, note, buttons]);
  close.addEventListener("click", dialog.close);
}
