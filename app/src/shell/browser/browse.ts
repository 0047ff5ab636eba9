// What changes the browser's view as a whole: the folder selected, the tag
// filter, a folder opened, the listing replaced, a note shown.

import { parseMeta } from "../../lib";
import { byId } from "../frame";
import { entryMetaChanged, workspaceState } from "../workspace";
import { renderNoteList } from "./list-view";
import { refillMetaPopover } from "./meta-popover";
import { browserReset, folderSelected, sameMeta, showsSavedMeta, tagFilterSet, treeRebuilt } from "./model";
import { renderTagList } from "./tags-view";
import { renderFolderTree } from "./tree-view";

function emptySearchBox(): void {
  byId<HTMLInputElement>("noteSearch").value = "";
}

/** Shows a folder's notes ("" for All Notes): the search box is emptied and the search ends. */
export function selectFolder(rel: string): void {
  folderSelected(rel);
  emptySearchBox();
  renderFolderTree();
  renderNoteList({ resetScroll: true });
}

/** Filters the note list by a tag, or by none. */
export function setTagFilter(tag: string | null): void {
  tagFilterSet(tag);
  renderNoteList({ resetScroll: true });
  renderTagList();
}

/** A folder opened: All Notes, no filters, an empty search box. */
export function browserFolderOpened(): void {
  browserReset();
  emptySearchBox();
}

/** The listing was replaced: the tree built afresh; tree, list and tags pane drawn. */
export function browserListingChanged(): void {
  treeRebuilt(workspaceState().fileListing);
  renderFolderTree();
  renderNoteList({ resetScroll: false });
  renderTagList();
}

/** Another note is in the main editor: its card and tree are drawn again, and the popover shows its metadata. */
export function browserNoteShown(): void {
  renderNoteList({ resetScroll: false });
  renderFolderTree();
  refillMetaPopover();
}

/**
 * A note was saved: its listing entry takes the tags, status and pin of the
 * text saved, so that its card, the Tags pane and the popover show what the
 * note now carries (and a metadata change starts from nothing older).
 */
export function browserNoteSaved(path: string, text: string): void {
  const entry = workspaceState().fileListing.find((candidate) => candidate.path === path);
  if (!entry || !showsSavedMeta(entry)) {
    return;
  }
  const saved = parseMeta(text);
  if (sameMeta(entry, saved)) {
    return;
  }
  entryMetaChanged(path, saved);
  renderNoteList({ resetScroll: false });
  renderTagList();
  refillMetaPopover();
}
