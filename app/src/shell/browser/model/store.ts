// The workspace browser's state: the folder tree, the folder and filters the
// note list shows, the search, and the selected cards, in one store changed
// through the functions below.

import type { FileEntry, SearchHit } from "../../../backend/records";
import { nextSortMode, toggleSelected, selectRange, type NoteFilters, type Selection, type SortMode } from "./list";
import { buildFolderTree, findFolder, type FolderNode } from "./tree";

/** The browser's state. */
export interface BrowserState extends NoteFilters {
  readonly folderTree: FolderNode;
  readonly sortMode: SortMode;
  /** The hits shown while a search is active; null otherwise. */
  readonly searchResults: readonly SearchHit[] | null;
  /**
   * Raised by every search started and every end of searching: a search whose
   * answer comes after a newer search, a cleared box or another folder shows
   * nothing.
   */
  readonly searchGeneration: number;
  readonly selection: Selection;
  /** The entries of the last drawn list, in order. */
  readonly visibleNotes: readonly FileEntry[];
}

function initialState(): BrowserState {
  return {
    folderTree: buildFolderTree([]),
    folderScope: "",
    sortMode: "modified",
    pinnedOnly: false,
    statusFilter: null,
    tagFilter: null,
    searchResults: null,
    searchGeneration: 0,
    selection: { paths: new Set(), anchor: -1 },
    visibleNotes: [],
  };
}

let state: BrowserState = initialState();

/** The browser's state as it is now. */
export function browserState(): BrowserState {
  return state;
}

/** A folder opened: All Notes, no filters, no search; the selection stays. */
export function browserReset(): void {
  state = {
    ...state,
    folderScope: "",
    pinnedOnly: false,
    statusFilter: null,
    tagFilter: null,
    searchResults: null,
    searchGeneration: state.searchGeneration + 1,
  };
}

/** The listing changed: the tree is built afresh, every folder collapsed. */
export function treeRebuilt(listing: readonly FileEntry[]): void {
  state = { ...state, folderTree: buildFolderTree(listing) };
}

/** Shows a folder's notes ("" for All Notes) and ends any search. */
export function folderSelected(rel: string): void {
  state = { ...state, folderScope: rel, searchResults: null, searchGeneration: state.searchGeneration + 1 };
}

/** Opens or closes a folder of the tree. */
export function folderToggled(rel: string): void {
  const node = findFolder(state.folderTree, rel);
  if (node) {
    node.expanded = !node.expanded;
  }
}

/** Opens a folder of the tree. */
export function folderExpanded(rel: string): void {
  const node = findFolder(state.folderTree, rel);
  if (node) {
    node.expanded = true;
  }
}

/** Moves to the next sort mode; answers it. */
export function sortCycled(): SortMode {
  state = { ...state, sortMode: nextSortMode(state.sortMode) };
  return state.sortMode;
}

/** Switches the pinned-only filter. */
export function pinnedOnlyToggled(): void {
  state = { ...state, pinnedOnly: !state.pinnedOnly };
}

/** Filters by a status; the status already filtered by clears the filter. */
export function statusChosen(id: string): void {
  state = { ...state, statusFilter: state.statusFilter === id ? null : id };
}

/** Filters by a tag, or by none. */
export function tagFilterSet(tag: string | null): void {
  state = { ...state, tagFilter: tag };
}

/** A search starts; answers its generation. */
export function searchStarted(): number {
  state = { ...state, searchGeneration: state.searchGeneration + 1 };
  return state.searchGeneration;
}

/** A search answered; its hits are shown unless it is stale. True when they are. */
export function searchAnswered(generation: number, hits: readonly SearchHit[]): boolean {
  if (generation !== state.searchGeneration) {
    return false;
  }
  state = { ...state, searchResults: [...hits] };
  return true;
}

/** No search any more: the notebook's cards return, and a search still running shows nothing. */
export function searchEnded(): void {
  state = { ...state, searchResults: null, searchGeneration: state.searchGeneration + 1 };
}

/** Records the entries the list shows, in order. */
export function notesListed(visible: readonly FileEntry[]): void {
  state = { ...state, visibleNotes: visible };
}

/** A Ctrl- or Cmd-click on a card: its note joins or leaves the selection. */
export function selectionToggled(path: string): void {
  state = { ...state, selection: toggleSelected(state.selection, path, state.visibleNotes) };
}

/** A Shift-click on a card: the range from the anchor joins the selection. */
export function rangeSelected(entry: FileEntry): void {
  state = { ...state, selection: selectRange(state.selection, entry, state.visibleNotes) };
}

/** A plain click on a card: no card is selected any more. */
export function selectionCleared(): void {
  state = { ...state, selection: { paths: new Set(), anchor: -1 } };
}

/** Back to the start: no folder. */
export function resetBrowser(): void {
  state = initialState();
}
