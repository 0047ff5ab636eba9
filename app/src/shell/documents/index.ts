// The notes in the editor: opening a folder and a note, tabs, saving, the
// document state and the path bar.

export { listNotes, openNotesFolder, refreshFiles, refreshListing } from "./folder";
export { closeMetaPopover, metaPopoverOpen } from "./meta";
export * from "./model";
export { noteText, openFileDialog, openNote, setDocument } from "./notes";
export { updatePathbar } from "./pathbar";
export { saveFocused, saveNote } from "./save";
export { closeTab, renderTabs, wireTabKeys } from "./tabs";
export { connectDocumentViews, type DocumentViews } from "./views";
