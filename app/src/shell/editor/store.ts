// The page's one main editor, created by the start-up.

import type { EditorView } from "@codemirror/view";

let editorView: EditorView | undefined;

/** The main editor view. */
export function mainEditor(): EditorView {
  if (!editorView) {
    throw new Error("the main editor is not created yet");
  }
  return editorView;
}

/** Records the main editor; called once by the start-up. */
export function setMainEditor(view: EditorView): void {
  editorView = view;
}
