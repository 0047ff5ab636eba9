// The Tags pane: every tag of the listing with its colour and count; a click
// filters the note list by it, the swatch picks its colour.

import { byId, el } from "../frame";
import { saveWorkspaceConfig, setTagColor, workspaceState } from "../workspace";
import { setTagFilter } from "./browse";
import { compareText } from "./collate";
import { renderNoteList } from "./list-view";
import { refillMetaPopover } from "./meta-popover";
import { browserState, hexColour, tagColor, tagCounts } from "./model";
import { strings } from "./strings";

/** Draws the Tags pane into #tagList. */
export function renderTagList(): void {
  const pane = byId("tagList");
  const { fileListing, settings } = workspaceState();
  const counts = tagCounts(fileListing, compareText);
  if (counts.length === 0) {
    pane.replaceChildren(el("div", "side-empty", el("div", "", strings.noTags), el("div", "", strings.noTagsHint)));
    return;
  }
  const { tagFilter } = browserState();
  pane.replaceChildren(
    ...counts.map(({ tag, count }) => {
      const swatch = el("span", "swatch");
      swatch.style.backgroundColor = tagColor(tag, settings.tagColors);
      swatch.title = strings.setColour;
      swatch.addEventListener("click", (event) => {
        event.stopPropagation();
        pickTagColour(tag);
      });
      const row = el("div", tag === tagFilter ? "tag-row active" : "tag-row", swatch, el("span", "nm", tag), el("span", "badge", String(count)));
      row.addEventListener("click", () => setTagFilter(browserState().tagFilter === tag ? null : tag));
      return row;
    }),
  );
}

const PICKER_ID = "tagColourPicker";

/**
 * Opens the system's colour chooser for a tag, starting from its stored
 * colour. A confirmed colour is stored in the workspace and shown at once.
 */
export function pickTagColour(tag: string): void {
  // A chooser the user closed without a choice leaves its input behind; one is enough.
  document.getElementById(PICKER_ID)?.remove();
  const input = el("input", "colour-picker");
  input.id = PICKER_ID;
  input.type = "color";
  const start = hexColour(workspaceState().settings.tagColors[tag]);
  if (start !== null) {
    input.value = start;
  }
  input.addEventListener("change", () => {
    setTagColor(tag, input.value);
    saveWorkspaceConfig();
    renderTagList();
    renderNoteList({ resetScroll: false });
    refillMetaPopover();
    input.remove();
  });
  document.body.append(input);
  input.click();
}
