// The shell's operations that the toolbar, the palette, the key map and the
// plugins call by name. The page, the palette, the key map and the dialogs
// fill in their own; operations of features this build lacks report so in
// the status line instead of doing nothing silently.

import { byId } from "./dom";
import { setStatus } from "./status";
import { strings } from "./strings";

function missing(what: string): () => Promise<void> {
  return () => {
    setStatus(strings.notAvailable(what));
    return Promise.resolve();
  };
}

/** The named operations; each starts its work and completes when it is done. */
export const operations = {
  createNote: missing("New note"),
  openFileDialog: missing("Opening a file"),
  openNotesFolder: missing("Opening a folder"),
  openNote: (_path: string, _line?: number): Promise<void> => missing("Opening a note")(),
  refreshListing: () => Promise.resolve(),
  saveNote: missing("Saving"),
  saveFocused: missing("Saving"),
  exportHtml: missing("Export to HTML"),
  exportDocx: missing("Export to Word"),
  exportPdf: missing("Print / Export to PDF"),
  insertTable: missing("Insert table"),
  openMetaPopover: missing("Note metadata"),
  closeMetaPopover: (): void => byId("metaPopover").classList.add("hidden"),
  openEditorPreferences: (): void => undefined,
  openAbout: (): void => undefined,
  openHelp: (): void => undefined,
  protectNote: missing("Note protection"),
  removeNoteProtection: missing("Note protection"),
  openSplitPicker: missing("The split editor"),
  closeSplit: missing("The split editor"),
  openCorePluginsDialog: missing("Core Plugins"),
  createFromTemplate: missing("Notes from templates"),
  /** Renders the preview from the main editor's text. */
  renderPreview: () => Promise.resolve(),
  /** Draws the tags pane. */
  renderTagList: () => undefined as void,
};
