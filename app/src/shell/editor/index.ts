// The main editor: its CodeMirror set-up, preferences and transactions, the
// Markdown editing aids and the page's one view.

import type { Extension } from "@codemirror/state";
import { diagnosticsField, diagnosticsTheme } from "./diagnostics";
import { hiddenMarkup } from "./markup";

export * from "./model";
export { setDiagnostics, type DiagnosticRange } from "./diagnostics";
export { editingAidsUpdated, insertTable, updateFloatbar, updateStats, updateTableGroup, wireFormatBars } from "./format-bar";
export { applyEditorPrefs, createMainEditor, createSplitEditor, goToLine, setPluginExtensions, type MainEditorOptions } from "./setup";
export { holdsNote, noNoteMode, setNoteMode, takesText } from "./no-note";
export { rewriteSpec } from "./rewrite";
export { mainEditor, setMainEditor } from "./store";

/** The Markdown aids of the main editor: hidden markup and the problem marks. */
export const markdownAids: Extension[] = [hiddenMarkup, diagnosticsField, diagnosticsTheme];
