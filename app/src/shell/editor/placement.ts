// Where the floating format bar stands over a selection. No DOM.

/** A box on the screen, in CSS pixels. */
export interface Box {
  left: number;
  right: number;
  top: number;
}

/** Margin kept between the floating bar and the window's edges and the selection. */
const MARGIN = 8;

/**
 * The floating bar's top-left corner: centred over the selection from its
 * start to its end, above the higher of the two, kept inside the window.
 */
export function floatbarPlacement(
  start: Box,
  end: Box,
  bar: { width: number; height: number },
  windowWidth: number,
): { left: number; top: number } {
  const centre = (start.left + end.right) / 2;
  const left = Math.max(MARGIN, Math.min(windowWidth - bar.width - MARGIN, centre - bar.width / 2));
  const top = Math.max(MARGIN, Math.min(start.top, end.top) - bar.height - MARGIN);
  return { left, top };
}
