// The metadata popover of the note in the main editor: its pin, status and
// tags, each change written at once.

import type { FileEntry } from "../../backend";
import { documentState } from "../documents";
import { byId, el, setStatus } from "../frame";
import { workspaceState } from "../workspace";
import { onMetaWritten, writeNoteMeta } from "./meta";
import { chipTextColour, metaEditable, noteStatuses, tagColor, typedTag, type MetaChange } from "./model";
import { strings } from "./strings";

/** The listing entry of the note in the main editor, if it has one. */
function currentEntry(): FileEntry | undefined {
  const path = documentState().currentPath;
  return path === null ? undefined : workspaceState().fileListing.find((entry) => entry.path === path);
}

/** Whether the metadata popover is shown. */
export function metaPopoverOpen(): boolean {
  return !byId("metaPopover").classList.contains("hidden");
}

/** Hides the metadata popover. */
export function closeMetaPopover(): void {
  byId("metaPopover").classList.add("hidden");
}

/** Writes a change of the note in the main editor; nothing without its entry. */
export function updateCurrentMeta(change: MetaChange): void {
  const entry = currentEntry();
  if (entry) {
    void writeNoteMeta(entry, change);
  }
}

function statusButton(label: Node[], on: boolean, colour: string | null, status: string | null): HTMLElement {
  const button = el("button", on ? "sbtn on" : "sbtn", ...label);
  if (on && colour !== null) {
    button.style.backgroundColor = `${colour}22`;
    button.style.borderColor = colour;
  }
  button.addEventListener("click", () => updateCurrentMeta({ status }));
  return button;
}

function tagChip(tag: string): HTMLElement {
  const colour = tagColor(tag, workspaceState().settings.tagColors);
  const remove = el("span", "x", strings.removeTag);
  const chip = el("span", "chip", tag, remove);
  chip.style.backgroundColor = colour;
  chip.style.color = chipTextColour(colour);
  remove.addEventListener("click", () => updateCurrentMeta({ removeTags: [tag] }));
  return chip;
}

/**
 * Fills the popover from the main editor's note: its title, pin, status and
 * tags. A note that cannot be changed (encrypted) closes it instead.
 */
export function fillMetaPopover(): void {
  const entry = currentEntry();
  if (!entry) {
    return;
  }
  if (!metaEditable(entry)) {
    closeMetaPopover();
    return;
  }
  byId("metaFile").textContent = entry.title;
  byId("metaPin").classList.toggle("on", entry.pinned);
  const statuses = [
    statusButton([document.createTextNode(strings.metaNoStatus)], entry.status === null, null, null),
    ...noteStatuses.map((status) => {
      const dot = el("span", "sdot");
      dot.style.backgroundColor = status.colour;
      return statusButton([dot, document.createTextNode(status.label)], entry.status === status.id, status.colour, status.id);
    }),
  ];
  byId("metaStatus").replaceChildren(...statuses);
  byId("metaTags").replaceChildren(...entry.tags.map(tagChip));
}

/** Opens the popover for the note in the main editor, which needs a listing entry that can be changed. */
export function openMetaPopover(): void {
  const path = documentState().currentPath;
  const entry = currentEntry();
  if (path === null) {
    setStatus(strings.metaNoNote);
    return;
  }
  if (!entry) {
    setStatus(strings.metaNoEntry);
    return;
  }
  if (!metaEditable(entry)) {
    setStatus(strings.metaEncrypted);
    return;
  }
  byId("metaPopover").classList.remove("hidden");
  fillMetaPopover();
  byId("metaTagInput").focus();
}

/** Refills the popover when it is shown (a note opened, a tag colour or a note's metadata changed). */
export function refillMetaPopover(): void {
  if (metaPopoverOpen()) {
    fillMetaPopover();
  }
}

/** Wires the popover's controls: pin, close, the tag input and the press on its backdrop. */
export function wireMetaPopover(): void {
  onMetaWritten(refillMetaPopover);
  byId("metaPin").addEventListener("click", () => {
    const entry = currentEntry();
    if (entry) {
      updateCurrentMeta({ pinned: !entry.pinned });
    }
  });
  byId("metaClose").addEventListener("click", closeMetaPopover);
  const overlay = byId("metaPopover");
  overlay.addEventListener("mousedown", (event) => {
    if (event.target === overlay) {
      closeMetaPopover();
    }
  });
  const input = byId<HTMLInputElement>("metaTagInput");
  input.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      const tag = typedTag(input.value);
      const entry = currentEntry();
      input.value = "";
      if (tag !== "" && entry && !entry.tags.includes(tag)) {
        updateCurrentMeta({ addTags: [tag] });
      }
    } else if (event.key === "Escape") {
      event.preventDefault();
      closeMetaPopover();
    }
  });
}
