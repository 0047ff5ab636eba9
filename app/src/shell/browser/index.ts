// The workspace browser: the folder tree, the note list with its filters,
// sort order and search, the Tags pane with the tags' colours, the metadata
// popover and the cards' context menu.

import type { DocumentViews } from "../documents";
import { browserFolderOpened, browserListingChanged, browserNoteSaved, browserNoteShown } from "./browse";
import { wireMetaPopover } from "./meta-popover";
import { wireNoteMenuClosing } from "./note-menu";
import { wireSearch } from "./search-view";
import { wireSortButton } from "./sort";

export * from "./model";
export { selectFolder, setTagFilter } from "./browse";
export { setMetaForNotes, writeNoteMeta, type MetaWriteResult } from "./meta";
export { closeMetaPopover, fillMetaPopover, metaPopoverOpen, openMetaPopover, updateCurrentMeta } from "./meta-popover";
export { closeNoteMenu, openNoteMenu, setNoteTagger, type NoteTagger } from "./note-menu";
export { renderFilterChips, renderNoteList } from "./list-view";
export { pickTagColour, renderTagList } from "./tags-view";
export { renderFolderTree } from "./tree-view";

/** The browser as the documents redraw it. */
export const browserViews: DocumentViews = {
  folderOpened: browserFolderOpened,
  listingChanged: browserListingChanged,
  noteShown: browserNoteShown,
  noteSaved: browserNoteSaved,
};

/** Wires the search box, the sort button, the metadata popover and what closes the cards' context menu. */
export function wireBrowser(): void {
  wireSearch();
  wireSortButton();
  wireMetaPopover();
  wireNoteMenuClosing();
}
