// The resizable panes: dragging their splitters, and the widths that survive
// a restart.

import { byId } from "./dom";
import { dragWidth, resizablePanes, storedWidth, widthToStore, type PaneSpec } from "./model";

function wireSplitter(pane: PaneSpec): void {
  const splitter = byId(pane.splitterId);
  const target = byId(pane.paneId);
  splitter.addEventListener("mousedown", (down) => {
    down.preventDefault();
    splitter.classList.add("dragging");
    document.body.classList.add("resizing");
    // The sidebar is measured from the working row's left edge, the note list from its own.
    const origin = pane.paneId === "sidebar" ? byId("body") : target;
    const left = origin.getBoundingClientRect().left;
    const move = (event: MouseEvent): void => {
      target.style.width = `${dragWidth(pane, event.clientX - left)}px`;
    };
    const up = (): void => {
      splitter.classList.remove("dragging");
      document.body.classList.remove("resizing");
      document.removeEventListener("mousemove", move);
      document.removeEventListener("mouseup", up);
      try {
        localStorage.setItem(pane.storageKey, widthToStore(pane, target.style.width));
      } catch (error) {
        console.error("pane width not stored:", error);
      }
    };
    document.addEventListener("mousemove", move);
    document.addEventListener("mouseup", up);
  });
}

/** Makes the sidebar and note list resizable by their splitters. */
export function wireSplitters(): void {
  for (const pane of resizablePanes) {
    wireSplitter(pane);
  }
}

/** Restores the widths stored by the last drags. */
export function restorePaneWidths(): void {
  for (const pane of resizablePanes) {
    let text: string | null = null;
    try {
      text = localStorage.getItem(pane.storageKey);
    } catch {
      text = null;
    }
    const width = storedWidth(pane, text);
    if (width !== null) {
      byId(pane.paneId).style.width = `${width}px`;
    }
  }
}
