// What the rest of the page redraws when the documents change. The start-up
// connects the workspace browser here, so that opening folders and notes
// needs nothing of the browser's own.

/** The redraws the documents ask for. */
export interface DocumentViews {
  /** A folder opened: the browser goes back to All Notes, without filters, selection anchor or search. */
  folderOpened(): void;
  /** The listing was replaced (a folder opened, or it was read again): folder tree, note list and tags redrawn. */
  listingChanged(): void;
  /** Another note, or none, is in the main editor: the note list and folder tree show it. */
  noteShown(): void;
  /** A note was saved with `text`: its card and the tags show the front matter saved. */
  noteSaved(path: string, text: string): void;
}

const nothing: DocumentViews = { folderOpened() {}, listingChanged() {}, noteShown() {}, noteSaved() {} };

let views: DocumentViews = nothing;

/** Connects the views that follow the documents; called once by the start-up. */
export function connectDocumentViews(connected: DocumentViews): void {
  views = connected;
}

/** The connected views. */
export function documentViews(): DocumentViews {
  return views;
}
