// Keeping the sounding swara in sight inside a block that scrolls sideways.

/** A box that may scroll sideways: how far it is scrolled, how wide its visible part and its content are. */
export interface SidewaysBox {
  scrollLeft: number;
  clientWidth: number;
  scrollWidth: number;
}

/** A cell's left and right edges, measured from the start of its box's content (as `scrollLeft` is). */
export interface CellSpan {
  left: number;
  right: number;
}

/**
 * Where `box` must scroll for `cell` to be in its visible part: nothing while
 * the cell is wholly in view, or when the box does not scroll; otherwise the
 * cell a little from the visible part's left edge, since the music runs to
 * the right and what comes next should be seen, within the box's range.
 */
export function followScrollLeft(box: SidewaysBox, cell: CellSpan): number | undefined {
  const range = box.scrollWidth - box.clientWidth;
  if (range <= 0) {
    return undefined;
  }
  if (cell.left >= box.scrollLeft && cell.right <= box.scrollLeft + box.clientWidth) {
    return undefined;
  }
  const margin = Math.min(48, box.clientWidth / 4);
  return Math.max(0, Math.min(range, Math.round(cell.left - margin)));
}
