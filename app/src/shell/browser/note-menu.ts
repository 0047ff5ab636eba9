// The context menu of the note list's cards: status, favourite, tags and the
// AI tagging of the clicked card, or of every selected card when it is one
// of several selected. Encrypted notes are never offered these: their front
// matter cannot be written. The AI tagging gets them too, to leave them out
// and say so.

import type { FileEntry } from "../../backend";
import { el, frameStrings, setStatus } from "../frame";
import { workspaceState } from "../workspace";
import { compareText } from "./collate";
import { setMetaForNotes } from "./meta";
import {
  browserState,
  menuPlacement,
  menuTargets,
  metaEditable,
  noteMenuItems,
  tagColor,
  tagCounts,
  tagToggle,
  type MetaChange,
  type NoteMenuItem,
} from "./model";
import { strings } from "./strings";

/** Tags notes with the AI assistant; the assistant connects its own when it loads. */
export type NoteTagger = (notes: readonly FileEntry[]) => unknown;

let tagger: NoteTagger = () => setStatus(frameStrings.notAvailable(strings.aiTagging));

/** Connects the AI tagging of notes that the menu's "Generate tags with AI" runs. */
export function setNoteTagger(connected: NoteTagger): void {
  tagger = connected;
}

let menu: HTMLElement | null = null;

/** Removes the context menu, if one is shown. */
export function closeNoteMenu(): void {
  menu?.remove();
  menu = null;
}

function dot(className: string, colour: string | null): HTMLElement {
  const mark = el("span", className);
  if (colour !== null) {
    mark.style.backgroundColor = colour;
  }
  return mark;
}

function item(active: boolean, run: () => void, ...children: (Node | string)[]): HTMLElement {
  const element = el("div", active ? "ctx-item active" : "ctx-item", ...children);
  element.addEventListener("click", () => {
    closeNoteMenu();
    run();
  });
  return element;
}

function itemElement(row: NoteMenuItem, targets: readonly FileEntry[], all: readonly FileEntry[]): HTMLElement {
  const apply = (changeOf: (target: FileEntry) => MetaChange) => () => void setMetaForNotes(targets, changeOf);
  switch (row.kind) {
    case "label":
      return el("div", "ctx-label", row.text);
    case "separator":
      return el("div", "ctx-sep");
    case "status":
      return item(
        row.active,
        apply(() => ({ status: row.status })),
        dot(row.colour === null ? "ctx-dot ctx-dot-none" : "ctx-dot", row.colour),
        row.label,
      );
    case "favourite":
      return item(row.active, apply(() => ({ pinned: row.pin })), row.label);
    case "ai":
      return item(false, () => void tagger(all), row.label);
    case "tags": {
      const colours = workspaceState().settings.tagColors;
      return el(
        "div",
        "ctx-tags",
        ...row.tags.map(({ tag, active }) =>
          item(
            active,
            apply(() => tagToggle(tag, active)),
            dot("ctx-dot", tagColor(tag, colours)),
            el("span", "ctx-tag", tag),
            ...(active ? [el("span", "ctx-check", strings.tagCheck)] : []),
          ),
        ),
      );
    }
  }
}

/** Opens the context menu of a card at x, y (window coordinates), moved inside the window where needed. */
export function openNoteMenu(x: number, y: number, entry: FileEntry): void {
  closeNoteMenu();
  const { selection, visibleNotes } = browserState();
  const all = menuTargets(entry, selection, visibleNotes);
  const targets = all.filter(metaEditable);
  const listingTags = tagCounts(workspaceState().fileListing, compareText).map((count) => count.tag);
  const shown = el("div", "ctx-menu", ...noteMenuItems(targets, listingTags).map((row) => itemElement(row, targets, all)));
  document.body.append(shown);
  const { left, top } = menuPlacement(
    x,
    y,
    { width: shown.offsetWidth, height: shown.offsetHeight },
    { width: window.innerWidth, height: window.innerHeight },
  );
  shown.style.left = `${left}px`;
  shown.style.top = `${top}px`;
  menu = shown;
}

/**
 * Installs what closes the menu: a mouse press outside it, Escape (before
 * any other handler sees it), any scroll anywhere, a resize of the window.
 */
export function wireNoteMenuClosing(): void {
  document.addEventListener(
    "mousedown",
    (event) => {
      if (menu && !(event.target instanceof Node && menu.contains(event.target))) {
        closeNoteMenu();
      }
    },
    true,
  );
  document.addEventListener(
    "keydown",
    (event) => {
      if (menu && event.key === "Escape") {
        event.stopPropagation();
        closeNoteMenu();
      }
    },
    true,
  );
  document.addEventListener("scroll", closeNoteMenu, true);
  window.addEventListener("resize", closeNoteMenu);
}
