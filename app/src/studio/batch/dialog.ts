// Batch transcription: every picked recording transcribed with the studio's
// defaults and saved as a new note at the workspace's root, one after the
// other, each row showing how its file went. A note never replaces a file:
// the name is checked against the listing and on disk just before writing.

import { errorText, readFileBytes, writeFile } from "../../backend";
import { el } from "../../shell/frame";
import { progressText } from "../analysis";
import { decodeAudioFile } from "../audio-input";
import { studioContext } from "../frame/context";
import { openStudioDialog, showNotice, studioButton } from "../frame/dialog-kit";
import { pickAudioFiles, pickerIntro } from "../transcribe/picker";
import { analysisClient } from "../transcribe/roads";
import { batchErrorReport, noteStemOf, takenNamesOf, uniqueNoteStem, type BatchError } from "./model";
import { batchTexts as text } from "./strings";

const green = "#22c55e";
const red = "#ef4444";

/** Puts text on the clipboard; true when it got there. */
export async function copyToClipboard(value: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(value);
    return true;
  } catch {
    try {
      const area = el("textarea");
      area.value = value;
      area.style.cssText = "position:fixed;left:-9999px";
      document.body.append(area);
      area.select();
      const copied = document.execCommand("copy");
      area.remove();
      return copied;
    } catch {
      return false;
    }
  }
}

async function existsOnDisk(path: string): Promise<boolean> {
  try {
    await readFileBytes({ path });
    return true;
  } catch {
    return false;
  }
}

/** Opens the batch tool. */
export async function openBatchTranscription(): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const root = api.getVaultRoot();
  if (root === "") {
    showNotice(text.title, text.noVault, { label: text.openVault, run: () => api.runCommand("open-folder") });
    return;
  }
  const files = await pickAudioFiles(
    pickerIntro(text.title, text.pickerLine),
    true,
  );
  if (files.length === 0) {
    return;
  }
  const settings = studioContext.musicSettings;
  const request = { sa: settings.defaultSa, ragaName: settings.defaultRaga, talaName: settings.defaultTala, bpm: settings.defaultTempo, studio: false };
  const taken = takenNamesOf(api.getFiles().filter((entry) => !entry.path.startsWith("vault:")).map((entry) => entry.rel));

  const title = el("div", "", text.title);
  title.style.cssText = "font-weight:600;font-size:15px;margin-bottom:6px";
  const summary = el("div", "", text.summary(files.length));
  summary.style.cssText = "font-size:12px;color:var(--muted)";
  const list = el("div");
  list.id = "bt-list";
  list.style.cssText = "max-height:50vh;overflow:auto;margin-top:10px;font-size:12px";
  const statuses = files.map((file) => {
    const status = el("span", "bt-status", text.queued);
    status.title = text.queued;
    status.style.color = "var(--muted)";
    const row = el("div", "bt-row", el("span", "", file.name), status);
    row.style.cssText = "display:flex;justify-content:space-between;gap:10px;padding:3px 0";
    list.append(row);
    return status;
  });
  const copy = studioButton(text.copy);
  copy.id = "bt-copy";
  copy.hidden = true;
  const close = studioButton(text.close);
  close.id = "bt-close";
  const buttons = el("div", "", copy, close);
  buttons.style.cssText = "display:flex;justify-content:flex-end;gap:8px;margin-top:14px";
  const dialog = openStudioDialog([title, summary, list, buttons]);
  close.addEventListener("click", dialog.close);

  const show = (index: number, status: string, colour?: string): void => {
    const cell = statuses[index]!;
    cell.textContent = status;
    cell.title = status;
    cell.style.color = colour ?? "var(--muted)";
  };
  let saved = 0;
  const errors: BatchError[] = [];
  for (const [index, file] of files.entries()) {
    show(index, text.transcribing);
    await new Promise((resolve) => setTimeout(resolve, 0));
    try {
      const samples = await decodeAudioFile(file);
      if (samples === null) {
        throw new Error(text.undecodable);
      }
      const onProgress = (fraction: number): void => show(index, progressText(text.transcribing, fraction));
      const { block } = await analysisClient().transcribe(samples, request, { onProgress });
      const name = await uniqueNoteStem(noteStemOf(file.name), taken, (note) => existsOnDisk(`${root}/${note}`));
      await writeFile({ path: `${root}/${name}.md`, contents: `# ${name}\n\n${text.noteIntro(file.name)}\n${block}` });
      saved += 1;
      show(index, text.saved, green);
    } catch (error) {
      const message = errorText(error);
      console.error("batch transcribe failed for", file.name, error);
      errors.push({ file: file.name, msg: message });
      show(index, text.error(message), red);
    }
  }
  api.refreshFiles();
  api.setStatus(text.done(saved, errors.length));
  if (errors.length > 0) {
    const report = batchErrorReport(
      { when: new Date(), platform: navigator.userAgent, vault: root, saved, failed: errors.length, total: files.length },
      errors,
    );
    copy.hidden = false;
    copy.addEventListener("click", () => {
      void copyToClipboard(report).then((copied) => {
        copy.textContent = copied ? text.copied : text.copyFailed;
        if (!copied) console.log("[batch error report]\n" + report);
        setTimeout(() => (copy.textContent = text.copy), 2500);
      });
    });
  }
}
