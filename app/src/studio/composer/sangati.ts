// The sangati command: copies the swara line at or above the cursor into a
// new numbered sangati under the cursor's line (or under the row it is in).

import { studioContext } from "../frame/context";
import { sangatiCopy, sangatiText } from "./model/sangati";
import { composerTexts as text } from "./strings";

export function duplicateSangati(): void {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  const view = api.editor;
  const doc = view.state.doc;
  const line = doc.lineAt(view.state.selection.main.head);
  const copy = sangatiCopy(doc.toJSON(), line.number - 1);
  if (copy === undefined) {
    api.setStatus(text.sangatiNoLine);
    return;
  }
  const insert = sangatiText(copy);
  const at = doc.line(copy.after + 1).to;
  view.dispatch({ changes: { from: at, insert }, selection: { anchor: at + insert.length }, scrollIntoView: true });
  view.focus();
  api.setStatus(text.sangatiAdded(copy.number));
}
