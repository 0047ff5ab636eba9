// The konnakkol tool: ready solkattu lines for the five jathis and a blank
// "Ko:" line, inserted under the swaras or as a playable block of their own.

import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton } from "../frame/dialog-kit";
import { blankKonnakkolLine, jathiLine, konnakkolInsertion, konnakkolJathis } from "./model/konnakkol";
import { composerTexts as text } from "./strings";
import { buttonRow, code, dialogTitle, hint } from "./ui";

/** Inserts a konnakkol line where it belongs for the main editor's cursor. */
export function insertKonnakkolLine(line: string): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const view = api.editor;
  const insertion = konnakkolInsertion(view.state.doc.toString(), view.state.selection.main.head, line);
  if (insertion.at !== view.state.selection.main.head) {
    view.dispatch({ selection: { anchor: insertion.at } });
  }
  api.insertAtCursor(insertion.text);
}

export function openKonnakkolInsert(): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const list = document.createElement("div");
  list.style.cssText = "display:flex;flex-direction:column;gap:6px";
  const blank = studioButton(text.konnakkol.blank, "kk-blank");
  blank.id = "kk-blank";
  const close = studioButton(text.close, "kk-close");
  close.id = "kk-close";
  const dialog = openStudioDialog([
    dialogTitle(text.konnakkol.title),
    hint(
      "Adds a ", code("Ko:"), " solkattu line. Inside a ", code("```carnatic"),
      " block it inserts the line under your swaras; elsewhere it inserts a complete playable block. ",
      code("T5"), " / ", code("K4"), " shortcuts expand inline (e.g. ", code("Ko: T5 | T5 ||"), ").",
    ),
    list,
    buttonRow(blank, close),
  ]);
  for (const jathi of konnakkolJathis) {
    const button = studioButton(text.konnakkol.jathi(jathi.name, jathi.count, jathi.syllables), "kk-j");
    button.style.textAlign = "left";
    button.addEventListener("click", () => {
      insertKonnakkolLine(jathiLine(jathi));
      api.setStatus(text.konnakkol.inserted);
      dialog.close();
    });
    list.append(button);
  }
  blank.addEventListener("click", () => {
    insertKonnakkolLine(blankKonnakkolLine);
    dialog.close();
  });
  close.addEventListener("click", dialog.close);
}
