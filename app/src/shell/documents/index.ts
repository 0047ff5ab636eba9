// The notes in the editors: opening a folder and a note, tabs, saving, new
// notes, protected notes, the document state and the path bar.

export { listNotes, openNotesFolder, refreshFiles, refreshListing } from "./folder";
export { changeNoteMeta } from "./meta-change";
export * from "./model";
export { createNote, createNoteFromTemplate, type NoteTemplate } from "./new-note";
export { mainTextChanged, noNoteEditor, noteText, openFileDialog, openNote, readAgain, readNoteText, setDocument, type NoteRead } from "./notes";
export { updatePathbar } from "./pathbar";
export { lockIfUnused, protectNote, removeNoteProtection } from "./protected";
export { saveFocused, saveNote, saveThrough, type SaveTarget, type WriteRoute } from "./save";
export { connectSecondEditor, type SecondEditor } from "./second-editor";
export { closeTab, renderTabs, wireTabKeys } from "./tabs";
export { closeRequested, confirmLeaving, wireLeavePage, type LeavingEditor } from "./unsaved";
export { connectDocumentViews, type DocumentViews } from "./views";
export { confirmSaveOver, noteWritten, type Writer } from "./written";
