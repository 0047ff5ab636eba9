// The main editor: its CodeMirror set-up, preferences and transactions, and
// the page's one view.

export * from "./model";
export { applyEditorPrefs, createMainEditor, goToLine, setPluginExtensions, type MainEditorOptions } from "./setup";
export { mainEditor, setMainEditor } from "./store";
export { createSplitEditor } from "./setup";
