// The rules of a note's tags, status and pin as the popover and the cards'
// context menu change them: applying a change to a note's values, which
// notes may be changed, typed tags, the items of the context menu and where
// it is placed.

import type { FileEntry, NoteMetaDto } from "../../../backend/records";
import type { NoteMeta } from "../../../lib";
import { VAULT_PREFIX } from "../../workspace/model";
import { strings } from "../strings";
import { noteStatuses } from "./list";

/**
 * A change of some of a note's values, made to the values the note has when
 * it is written: a key that is absent keeps the note's value, a status of
 * null clears it; tags are added (after the note's own, each unless the note
 * already carries it) or removed (every occurrence), never given whole, so
 * that no tag the note gained meanwhile is lost.
 */
export interface MetaChange {
  status?: string | null;
  pinned?: boolean;
  addTags?: readonly string[];
  removeTags?: readonly string[];
}

/** The values a note has after a change, from the values it has now. */
export function changedMeta(current: NoteMeta, change: MetaChange): NoteMetaDto {
  const removed = change.removeTags ?? [];
  const kept = current.tags.filter((tag) => !removed.includes(tag));
  return {
    tags: [...kept, ...(change.addTags ?? []).filter((tag, index, added) => !kept.includes(tag) && added.indexOf(tag) === index)],
    status: Object.hasOwn(change, "status") ? (change.status ?? null) : current.status,
    pinned: change.pinned ?? current.pinned,
  };
}

/** Whether two notes' values are the same, tags in the same order. */
export function sameMeta(a: NoteMeta, b: NoteMeta): boolean {
  return a.status === b.status && a.pinned === b.pinned && a.tags.length === b.tags.length && a.tags.every((tag, i) => tag === b.tags[i]);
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

/**
 * Whether a note's card shows the front matter of a text saved to it: not
 * for a password-protected note, whose card shows nothing of what its
 * envelope holds. A note of the encrypted vault is listed with its own.
 */
export function showsSavedMeta(entry: FileEntry): boolean {
  return !entry.encrypted || entry.path.startsWith(VAULT_PREFIX);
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
 * The change a click on a tag of the menu makes to each target: the tag
 * removed when every target carries it, else added to those without it.
 */
export function tagToggle(tag: string, allCarry: boolean): MetaChange {
  return allCarry ? { removeTags: [tag] } : { addTags: [tag] };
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
