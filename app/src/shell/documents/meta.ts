// The note metadata popover (tags, status, pin).

import { byId } from "../frame";

/** Whether the metadata popover is shown. */
export function metaPopoverOpen(): boolean {
  return !byId("metaPopover").classList.contains("hidden");
}

/** Hides the metadata popover. */
export function closeMetaPopover(): void {
  byId("metaPopover").classList.add("hidden");
}
