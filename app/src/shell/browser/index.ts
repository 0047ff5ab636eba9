// The workspace browser: the folder tree, the note list with its filters,
// sort order and search, and the Tags pane with the tags' colours.

import type { DocumentViews } from "../documents";
import { browserFolderOpened, browserListingChanged, browserNoteShown } from "./browse";
import { wireSearch } from "./search-view";
import { wireSortButton } from "./sort";

export * from "./model";
export { selectFolder, setTagFilter } from "./browse";
export { renderFilterChips, renderNoteList } from "./list-view";
export { pickTagColour, renderTagList } from "./tags-view";
export { renderFolderTree } from "./tree-view";

/** The browser as the documents redraw it. */
export const browserViews: DocumentViews = {
  folderOpened: browserFolderOpened,
  listingChanged: browserListingChanged,
  noteShown: browserNoteShown,
};

/** Wires the search box and the sort button. */
export function wireBrowser(): void {
  wireSearch();
  wireSortButton();
}
