// A long list that draws only the rows in view. Every row of one list is as
// tall as its first (the rows' style gives them one fixed height); the list
// measures that row, sizes a spacer for all rows and places the rows in and
// near the view on it, drawing again as it scrolls or changes size.

import { el } from "../frame";

/** A list drawn in a scrolling container. */
export interface VirtualList {
  /** Shows the items, each drawn by `render` when it comes into view. */
  show<T>(items: readonly T[], render: (item: T) => HTMLElement, options: { resetScroll: boolean }): void;
  /** Shows one element (an empty list's message) in place of rows. */
  showMessage(message: HTMLElement): void;
}

/** Rows drawn above and below the view, so a short scroll shows no gap. */
const OVERSCAN = 6;
/** Rows drawn while the container is hidden and nothing can be measured. */
const UNMEASURED_ROWS = 40;

/** A virtual list in the container, which scrolls. */
export function createVirtualList(container: HTMLElement): VirtualList {
  const spacer = el("div", "vlist");
  let count = 0;
  let renderAt: (index: number) => HTMLElement = () => el("div");
  let rowHeight = 0;
  let drawn = new Map<number, HTMLElement>();
  let frame = 0;

  const rowAt = (index: number): HTMLElement => {
    let row = drawn.get(index);
    if (!row) {
      row = renderAt(index);
      row.classList.add("vrow");
      drawn.set(index, row);
    }
    row.style.top = `${index * rowHeight}px`;
    return row;
  };

  const measure = (): void => {
    if (count === 0 || container.clientHeight === 0) {
      return;
    }
    const first = rowAt(0);
    if (!first.isConnected) {
      spacer.append(first);
    }
    rowHeight = first.getBoundingClientRect().height;
  };

  const draw = (): void => {
    frame = 0;
    if (rowHeight === 0) {
      measure();
    }
    spacer.style.height = `${count * rowHeight}px`;
    let from = 0;
    let to = Math.min(count, UNMEASURED_ROWS);
    if (rowHeight > 0) {
      from = Math.max(0, Math.floor(container.scrollTop / rowHeight) - OVERSCAN);
      to = Math.min(count, Math.ceil((container.scrollTop + container.clientHeight) / rowHeight) + OVERSCAN);
    }
    for (const [index, row] of drawn) {
      if (index < from || index >= to) {
        row.remove();
        drawn.delete(index);
      }
    }
    for (let index = from; index < to; index += 1) {
      const row = rowAt(index);
      if (!row.isConnected) {
        spacer.append(row);
      }
    }
  };

  const schedule = (): void => {
    if (frame === 0) {
      frame = requestAnimationFrame(draw);
    }
  };

  container.addEventListener("scroll", schedule, { passive: true });
  if (typeof ResizeObserver !== "undefined") {
    new ResizeObserver(() => {
      // Shown again, or resized: measure anew, the rows may have changed height.
      rowHeight = 0;
      schedule();
    }).observe(container);
  }

  return {
    show(items, render, options) {
      count = items.length;
      renderAt = (index) => render(items[index]!);
      rowHeight = 0;
      drawn = new Map();
      spacer.replaceChildren();
      if (spacer.parentElement !== container) {
        container.replaceChildren(spacer);
      }
      if (options.resetScroll) {
        container.scrollTop = 0;
      }
      if (frame !== 0) {
        cancelAnimationFrame(frame);
      }
      draw();
    },
    showMessage(message) {
      count = 0;
      drawn = new Map();
      spacer.replaceChildren();
      container.replaceChildren(message);
    },
  };
}
