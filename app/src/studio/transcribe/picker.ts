// The audio file picker the analysis tools share: a studio dialog with the
// caller's introduction and a button that opens the page's file chooser.

import { el } from "../../shell/frame";
import { fillContent, openStudioDialog, studioButton, trustedMarkup, type TrustedMarkup } from "../frame/dialog-kit";

/** A picker's introduction: a title and a line of the tool's own text (the line may hold its own markup). */
export function pickerIntro(title: string, lineHtml: string): TrustedMarkup {
  return trustedMarkup(
    `<div style="font-weight:600;font-size:15px;margin-bottom:6px">${title}</div><div style="font-size:12px;color:var(--muted)">${lineHtml}</div>`,
  );
}

/**
 * Asks for audio files: settles with the picked files in the chooser's
 * order, or an empty list when the user presses Cancel. A chooser dismissed
 * without files leaves the dialog open; a press outside the dialog closes it
 * and settles nothing, so the tool that asked does nothing further.
 */
export function pickAudioFiles(intro: TrustedMarkup, several: boolean): Promise<File[]> {
  return new Promise((resolve) => {
    let settled = false;
    const settle = (files: File[]): void => {
      if (!settled) {
        settled = true;
        resolve(files);
      }
    };
    const body = el("div");
    fillContent(body, intro);
    const cancel = studioButton("Cancel");
    cancel.id = "pk-cancel";
    const go = studioButton(`Choose ${several ? "files" : "file"}…`);
    go.id = "pk-go";
    go.style.background = "var(--accent)";
    go.style.color = "#fff";
    go.style.borderColor = "var(--accent)";
    const buttons = el("div", "", cancel, go);
    buttons.style.cssText = "display:flex;justify-content:flex-end;gap:8px;margin-top:14px";
    const dialog = openStudioDialog([body, buttons]);
    cancel.addEventListener("click", () => {
      dialog.close();
      settle([]);
    });
    go.addEventListener("click", () => {
      const input = el("input");
      input.type = "file";
      input.accept = "audio/*";
      input.multiple = several;
      input.hidden = true;
      input.addEventListener("change", () => {
        const files = Array.from(input.files ?? []);
        input.remove();
        if (files.length > 0) {
          dialog.close();
          settle(files);
        }
      });
      input.addEventListener("cancel", () => input.remove());
      document.body.append(input);
      input.click();
    });
  });
}
