// The sort button above the note list.

import { byId } from "../frame";
import { renderNoteList } from "./list-view";
import { sortCycled, sortModeLabel } from "./model";

/** Wires #sortBtn: each click moves to the next order and names it on the button. */
export function wireSortButton(): void {
  const button = byId("sortBtn");
  button.addEventListener("click", () => {
    const label = sortModeLabel(sortCycled());
    const text = [...button.childNodes].find((node) => node.nodeType === Node.TEXT_NODE);
    if (text) {
      text.textContent = label;
    } else {
      button.prepend(label);
    }
    renderNoteList({ resetScroll: true });
  });
}
