// The sangati command: copies the swara line at or above the cursor into a
// new numbered sangati under the cursor's line.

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
  const lines: string[] = [];
  for (let number = 1; number <= line.number; number += 1) {
    lines.push(doc.line(number).text);
  }
  const copy = sangatiCopy(lines, line.number - 1);
  if (copy === undefined) {
    api.setStatus(text.sangatiNoLine);
    return;
  }
  const insert = sangatiText(copy);
  view.dispatch({ changes: { from: line.to, insert }, selection: { anchor: line.to + insert.length } });
  view.focus();
  api.setStatus(text.sangatiAdded(copy.number));
}
