// The rules of a note's tags, status and pin as the popover and the cards'
// context menu change them: merging a change into a note's values, which
// notes may be changed, typed tags, the items of the context menu and where
// it is placed.

import type { FileEntry, NoteMetaDto } from "../../../backend/records";
import { strings } from "../strings";
import { noteStatuses } from "./list";

/** A change of some of a note's values; a key that is absent keeps the note's value, a status of null clears it. */
export interface MetaChange {
  tags?: readonly string[];
  status?: string | null;
  pinned?: boolean;
}

/** The values a note has after a change. */
export function mergedMeta(entry: FileEntry, change: MetaChange): NoteMetaDto {
  return {
    tags: [...(change.tags ?? entry.tags)],
    status: Object.hasOwn(change, "status") ? (change.status ?? null) : entry.status,
    pinned: change.pinned ?? entry.pinned,
  };
}

/**
 * Whether a note's tags, status and pin can be changed. An encrypted note
 * can not: a protected note's file is an envelope that front matter must
 * never be written into, and a note of the encrypted vault has no file the
 * metadata command reaches.
 */
export function metaEditable(entry: FileEntry): boolean {
  return !entry.encrypted;
}

/** A tag as typed: trimmed, one leading "#" removed; "" for nothing. */
export function typedTag(value: string): string {
  const trimmed = value.trim();
  return (trimmed.startsWith("#") ? trimmed.slice(1) : trimmed).trim();
}

/** What a multi-note change says: how many notes were updated and, when any failed, how many and the first failure. */
export function updatedNotesText(updated: number, failed: number, firstFailure: string): string {
  if (failed === 0) {
    return `updated ${updated} note${updated > 1 ? "s" : ""}`;
  }
  return `updated ${updated} note${updated === 1 ? "" : "s"}, ${failed} failed (${firstFailure})`;
}

/** One item of a note's context menu. */
export type NoteMenuItem =
  | { kind: "label"; text: string }
  | { kind: "separator" }
  | { kind: "status"; status: string | null; label: string; colour: string | null; active: boolean }
  | { kind: "favourite"; pin: boolean; label: string; active: boolean }
  | { kind: "ai"; label: string }
  | { kind: "tags"; tags: { tag: string; active: boolean }[] };

/**
 * The items of the context menu for its target notes, given every tag of the
 * listing in display order. No target (every note it was opened on is
 * encrypted): one label saying why nothing is offered.
 */
export function noteMenuItems(targets: readonly FileEntry[], listingTags: readonly string[]): NoteMenuItem[] {
  if (targets.length === 0) {
    return [{ kind: "label", text: strings.metaEncrypted }];
  }
  const every = (test: (entry: FileEntry) => boolean): boolean => targets.every(test);
  const allPinned = every((entry) => entry.pinned);
  const items: NoteMenuItem[] = [
    { kind: "label", text: targets.length > 1 ? strings.setStatusOf(targets.length) : strings.setStatus },
    ...noteStatuses.map(
      (status): NoteMenuItem => ({
        kind: "status",
        status: status.id,
        label: status.label,
        colour: status.colour,
        active: every((entry) => entry.status === status.id),
      }),
    ),
    { kind: "status", status: null, label: strings.clearStatus, colour: null, active: every((entry) => entry.status === null) },
    { kind: "separator" },
    allPinned
      ? { kind: "favourite", pin: false, label: strings.removeFavourite, active: true }
      : { kind: "favourite", pin: true, label: strings.favourite, active: false },
    { kind: "separator" },
    { kind: "ai", label: strings.generateTags },
  ];
  if (listingTags.length > 0) {
    items.push(
      { kind: "separator" },
      { kind: "label", text: strings.toggleTag },
      { kind: "tags", tags: listingTags.map((tag) => ({ tag, active: every((entry) => entry.tags.includes(tag)) })) },
    );
  }
  return items;
}

/**
 * The change a click on a tag of the menu makes to one target: the tag
 * removed when every target carries it, else added to a target without it.
 */
export function tagToggle(tag: string, allCarry: boolean): (entry: FileEntry) => MetaChange {
  return (entry) => {
    if (allCarry) {
      return { tags: entry.tags.filter((candidate) => candidate !== tag) };
    }
    return entry.tags.includes(tag) ? {} : { tags: [...entry.tags, tag] };
  };
}

/** Where a menu of that size opened at x, y sits: inside the window, 6 px from its top left and 8 px from its other edges. */
export function menuPlacement(
  x: number,
  y: number,
  menu: { width: number; height: number },
  viewport: { width: number; height: number },
): { left: number; top: number } {
  return {
    left: Math.max(6, Math.min(x, viewport.width - menu.width - 8)),
    top: Math.max(6, Math.min(y, viewport.height - menu.height - 8)),
  };
}
