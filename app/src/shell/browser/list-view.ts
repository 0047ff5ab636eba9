// The note list: the filter chips, the scope line, and one card per note of
// the selected folder (or per search hit), drawn only where in view.

import type { FileEntry, SearchHit } from "../../backend/records";
import { folderOf } from "../../lib";
import { documentState, openNote } from "../documents";
import { byId, el, icon, keyText } from "../frame";
import { toggleOutlinePopup } from "../outline";
import { workspaceState } from "../workspace";
import { setTagFilter } from "./browse";
import { compareText } from "./collate";
import {
  browserState,
  chipTextColour,
  filteredNotes,
  matchCountText,
  noteStatuses,
  notesListed,
  pinnedOnlyToggled,
  rangeSelected,
  relativeTime,
  searchScopeText,
  selectionCleared,
  selectionToggled,
  sortNotes,
  statusChosen,
  statusOf,
  tagColor,
} from "./model";
import { openNoteMenu } from "./note-menu";
import { strings } from "./strings";
import { createVirtualList, type VirtualList } from "./virtual-list";

let list: VirtualList | undefined;

/** The cards of #nlList: the notes, or the search hits. */
function cards(): VirtualList {
  list ??= createVirtualList(byId("nlList"));
  return list;
}

const dateFormat = new Intl.DateTimeFormat(undefined, { month: "short", day: "numeric" });

function dot(className: string, colour: string): HTMLElement {
  const mark = el("span", className);
  mark.style.backgroundColor = colour;
  return mark;
}

function tagChip(tag: string): HTMLElement {
  const colour = tagColor(tag, workspaceState().settings.tagColors);
  const chip = el("span", "chip", tag);
  chip.style.backgroundColor = colour;
  chip.style.color = chipTextColour(colour);
  chip.addEventListener("click", (event) => {
    event.stopPropagation();
    setTagFilter(tag);
  });
  return chip;
}

const OUTLINE_ICON = ["M8 6h12", "M8 12h12", "M11 18h9", "M4 6h.01", "M4 12h.01", "M7 18h.01"];

/** The card's outline button: the note's headings in a popup inside the card. */
function outlineButton(path: string): HTMLElement {
  const button = el("button", "nl-ol-btn", icon("nl-ol-ic", ...OUTLINE_ICON));
  button.type = "button";
  button.title = strings.outlineTitle;
  button.addEventListener("click", (event) => {
    event.stopPropagation();
    const card = button.closest<HTMLElement>(".ncard");
    if (card) {
      void toggleOutlinePopup(card, path, button);
    }
  });
  return button;
}

function noteCard(entry: FileEntry): HTMLElement {
  const row1 = el("div", "row1");
  if (entry.pinned) {
    const pin = el("span", "pin", strings.pin);
    pin.title = strings.pinTitle;
    row1.append(pin);
  }
  if (entry.encrypted) {
    const lock = el("span", "enc", strings.encrypted);
    lock.title = strings.encryptedTitle;
    row1.append(lock);
  }
  row1.append(el("span", "t", entry.title));
  const status = statusOf(entry.status);
  if (status) {
    const mark = dot("sdot", status.colour);
    mark.title = status.label;
    row1.append(mark);
  }
  const chips = el("span", "chips", ...entry.tags.map(tagChip));
  const { selection } = browserState();
  const classes = ["ncard"];
  if (entry.path === documentState().currentPath) {
    classes.push("active");
  }
  if (selection.paths.has(entry.path)) {
    classes.push("selected");
  }
  const card = el(
    "div",
    classes.join(" "),
    row1,
    el("div", "x", entry.excerpt === "" ? strings.noExcerpt : entry.excerpt),
    el("div", "m", el("span", "date", relativeTime(entry.modified, Date.now() / 1000, (ms) => dateFormat.format(ms))), el("span", "dir", folderOf(entry.rel))),
    el("div", "nl-foot", chips, outlineButton(entry.path)),
  );
  card.dataset.path = entry.path;
  card.addEventListener("contextmenu", (event) => {
    event.preventDefault();
    openNoteMenu(event.clientX, event.clientY, entry);
  });
  card.addEventListener("click", (event) => {
    if (event.ctrlKey || event.metaKey) {
      selectionToggled(entry.path);
      renderNoteList({ resetScroll: false });
    } else if (event.shiftKey) {
      rangeSelected(entry);
      renderNoteList({ resetScroll: false });
    } else {
      if (browserState().selection.paths.size > 0) {
        selectionCleared();
        renderNoteList({ resetScroll: false });
      }
      void openNote(entry.path);
    }
  });
  return card;
}

function hitCard(hit: SearchHit): HTMLElement {
  const card = el(
    "div",
    hit.path === documentState().currentPath ? "ncard hit active" : "ncard hit",
    el("div", "row1", el("span", "t", hit.title)),
    el("div", "x", hit.preview),
    el("div", "m", el("span", "hit", matchCountText(hit.count)), el("span", "dir", folderOf(hit.rel))),
  );
  card.dataset.path = hit.path;
  card.addEventListener("click", () => void openNote(hit.path, hit.line));
  return card;
}

function chip(label: Node | string, on: boolean, click: () => void, ...more: Node[]): HTMLElement {
  const element = el("button", on ? "fchip on" : "fchip", label, ...more);
  element.addEventListener("click", click);
  return element;
}

/** Draws the filter chips into #nlFilters: none while the listing is empty or a search is shown. */
export function renderFilterChips(): void {
  const bar = byId("nlFilters");
  const { pinnedOnly, statusFilter, tagFilter, searchResults } = browserState();
  if (workspaceState().fileListing.length === 0 || searchResults !== null) {
    bar.replaceChildren();
    return;
  }
  const chips = [
    chip(strings.pinnedChip, pinnedOnly, () => {
      pinnedOnlyToggled();
      renderNoteList({ resetScroll: true });
    }),
    ...noteStatuses.map((status) =>
      chip(dot("fdot", status.colour), statusFilter === status.id, () => {
        statusChosen(status.id);
        renderNoteList({ resetScroll: true });
      }, document.createTextNode(status.label)),
    ),
  ];
  if (tagFilter !== null) {
    chips.push(
      chip(dot("fdot", tagColor(tagFilter, workspaceState().settings.tagColors)), true, () => setTagFilter(null),
        document.createTextNode(strings.tagChip(tagFilter)), el("span", "x", strings.clearTag)),
    );
  }
  bar.replaceChildren(...chips);
}

/**
 * Draws the note list: the filter chips, the scope line and the cards of the
 * selected folder after the filters, in the sort order, pinned notes first;
 * while a search is active, its hits instead. `resetScroll` starts the list
 * at its top (a new folder, filter, order or search).
 */
export function renderNoteList(options: { resetScroll: boolean }): void {
  renderFilterChips();
  const scope = byId("nlScope");
  const { searchResults, folderScope, pinnedOnly, statusFilter, tagFilter, sortMode } = browserState();
  if (searchResults !== null) {
    scope.textContent = searchScopeText(searchResults.length);
    if (searchResults.length === 0) {
      cards().showMessage(el("div", "nl-empty", strings.noMatches));
    } else {
      cards().show(searchResults, hitCard, options);
    }
    return;
  }
  const { fileListing } = workspaceState();
  if (fileListing.length === 0) {
    scope.textContent = strings.noFolder;
    cards().showMessage(el("div", "nl-empty", keyText(strings.openFolderForNotes)));
    return;
  }
  const entries = sortNotes(filteredNotes(fileListing, { folderScope, pinnedOnly, statusFilter, tagFilter }), sortMode, compareText);
  notesListed(entries);
  scope.textContent = strings.scope(folderScope === "" ? strings.allNotes : folderScope, entries.length);
  if (entries.length === 0) {
    cards().showMessage(el("div", "nl-empty", strings.noNotes));
  } else {
    cards().show(entries, noteCard, options);
  }
}
