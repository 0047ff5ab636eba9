// The transform dialog: inserts a copy of a block re-snapped, re-barred,
// shifted and re-keyed as chosen; the block itself is left as it is.

import { el } from "../../shell/frame";
import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton } from "../frame/dialog-kit";
import { ragaNameList, talaNameList, writeNotationBlock, type NotationBlock } from "../notation";
import { srutiChoices, transformBlock } from "./model/transforms";
import { composerTexts } from "./strings";
import { accentButton, buttonRow, choice, dialogTitle, hint } from "./ui";

const text = composerTexts.transform;

function names(keep: string, list: readonly string[]): (readonly [string, string])[] {
  return [["", text.keep(keep)], ...list.map((name) => [name, name] as const)];
}

export function openTransformDialog(block: NotationBlock): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const raga = choice("tf-raga", text.raga, names(block.meta.raga || text.none, ragaNameList));
  const tala = choice("tf-tala", text.tala, names(block.meta.tala || text.none, talaNameList));
  const octave = choice("tf-oct", text.octave, text.octaves.map(([label, value]) => [String(value), label] as const));
  const sruti = choice("tf-sruti", text.sruti, names(block.meta.sruti || text.defaultSruti, srutiChoices));
  const cancel = studioButton(composerTexts.cancel, "tf-cancel");
  cancel.id = "tf-cancel";
  const go = accentButton(composerTexts.insertCopy, "tf-go");
  go.id = "tf-go";
  const dialog = openStudioDialog([
    dialogTitle(text.title),
    hint(text.hintBefore, el("b", "", text.hintBold), text.hintAfter),
    raga.row, tala.row, octave.row, sruti.row,
    buttonRow(cancel, go),
  ]);
  cancel.addEventListener("click", dialog.close);
  go.addEventListener("click", () => {
    const result = transformBlock(block, {
      raga: raga.select.value,
      tala: tala.select.value,
      octaves: Number(octave.select.value),
      sruti: sruti.select.value,
    });
    api.insertAtCursor(writeNotationBlock(result));
    api.setStatus(text.inserted);
    dialog.close();
  });
}
