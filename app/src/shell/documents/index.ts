// The notes in the editor: opening a folder and a note, the document state
// and the path bar.

export { listNotes, openNotesFolder } from "./folder";
export { closeMetaPopover, metaPopoverOpen } from "./meta";
export * from "./model";
export { openFileDialog, openNote, setDocument } from "./notes";
export { updatePathbar } from "./pathbar";
