// The split editor: a second, simpler editor beside the main one, with its
// own note, save and note picker.

import { connectSecondEditor } from "../documents";
import { buildSplitPane } from "./pane";
import { closeSplit, saveSplit, splitAsSecondEditor, splitEditorUpdated } from "./split";

export * from "./model";
export { openSplitPicker } from "./picker";
export { closeSplit, openInSplit, saveSplit } from "./split";

/** Builds the split pane (closed) and connects it to the documents; called once by the start-up. */
export function wireSplitEditor(): void {
  buildSplitPane({ save: () => void saveSplit(), close: () => void closeSplit(), update: splitEditorUpdated });
  connectSecondEditor(splitAsSecondEditor);
}
