// The split pane's note picker, in the shell's modal: a filter over the
// listing and one row per note.

import { closeModal, el, openModal, setStatus } from "../frame";
import { workspaceState } from "../workspace";
import { pickerRows, type PickerRow } from "./model";
import { openInSplit } from "./split";
import { strings } from "./strings";

function rowElement(row: PickerRow): HTMLElement {
  const element = el("div", "sp-row", el("span", "sp-title", row.title), " ", el("span", "sp-rel", row.rel));
  element.addEventListener("click", () => {
    closeModal();
    void openInSplit(row.path);
  });
  return element;
}

/** Opens the picker of a note for the split pane; without a listing, asks for a folder. */
export function openSplitPicker(): void {
  const listing = workspaceState().fileListing;
  if (listing.length === 0) {
    setStatus(strings.noFolder);
    return;
  }
  const filter = el("input", "sp-q");
  filter.id = "sp-q";
  filter.placeholder = strings.filterPlaceholder;
  filter.spellcheck = false;
  filter.autocomplete = "off";
  const list = el("div", "sp-list");
  list.id = "sp-list";
  const draw = (): void => list.replaceChildren(...pickerRows(listing, filter.value).map(rowElement));
  filter.addEventListener("input", draw);
  draw();
  openModal(strings.pickerTitle, el("div", "sp-body", filter, list));
  filter.focus();
}
