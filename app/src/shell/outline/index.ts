// The outline popup of a note card: the note's headings, read from its file
// at each opening; a click on one opens the note at its line. Long outlines
// get a filter.

import { loadDocument, vaultLoad } from "../../backend";
import { openNote, VAULT_PREFIX } from "../documents";
import { el } from "../frame";
import { headingMatches, outlineFilterPlaceholder, scanHeadings, type Heading } from "./model";

export * from "./model";

/** Outlines longer than this get a filter. */
const FILTER_ABOVE = 8;

const strings = {
  noHeadings: "No headings",
  noMatch: "No match",
  untitled: "(untitled)",
} as const;

/** A note's text for its outline; "" when it cannot be read. */
async function readForOutline(path: string): Promise<string> {
  try {
    return path.startsWith(VAULT_PREFIX) ? await vaultLoad({ rel: path.slice(VAULT_PREFIX.length) }) : await loadDocument({ path });
  } catch {
    return "";
  }
}

function headingRow(heading: Heading, path: string): HTMLElement {
  const row = el("div", "nl-ol-row", heading.text === "" ? strings.untitled : heading.text);
  row.style.paddingLeft = `${6 + 12 * (heading.level - 1)}px`;
  row.addEventListener("click", (event) => {
    event.stopPropagation();
    void openNote(path, heading.line);
  });
  return row;
}

function filterInput(headings: readonly Heading[], rows: HTMLElement[], container: HTMLElement): HTMLInputElement {
  const input = el("input", "nl-ol-search");
  input.type = "text";
  input.spellcheck = false;
  input.placeholder = outlineFilterPlaceholder(headings.length);
  for (const type of ["click", "mousedown", "keydown", "keyup", "keypress"]) {
    input.addEventListener(type, (event) => event.stopPropagation());
  }
  const none = el("div", "nl-ol-none", strings.noMatch);
  input.addEventListener("input", () => {
    const query = input.value.trim().toLowerCase();
    let shown = 0;
    headings.forEach((heading, index) => {
      const visible = headingMatches(heading, query);
      rows[index]!.hidden = !visible;
      shown += visible ? 1 : 0;
    });
    if (shown === 0) {
      container.after(none);
    } else {
      none.remove();
    }
  });
  return input;
}

/** Opens the outline popup inside a note card, or closes it when open. */
export async function toggleOutlinePopup(card: HTMLElement, path: string, button: HTMLElement): Promise<void> {
  const open = card.querySelector(".nl-ol");
  if (open) {
    open.remove();
    card.classList.remove("ol-open");
    button.classList.remove("on");
    return;
  }
  button.classList.add("on");
  card.classList.add("ol-open");
  const popup = el("div", "nl-ol");
  popup.addEventListener("click", (event) => event.stopPropagation());
  card.append(popup);
  const headings = scanHeadings(await readForOutline(path));
  if (!popup.isConnected) {
    return;
  }
  if (headings.length === 0) {
    popup.append(el("div", "nl-ol-empty", strings.noHeadings));
    return;
  }
  const rows = headings.map((heading) => headingRow(heading, path));
  const container = el("div", "nl-ol-rows", ...rows);
  if (headings.length > FILTER_ABOVE) {
    const input = filterInput(headings, rows, container);
    popup.append(input, container);
    input.focus();
  } else {
    popup.append(container);
  }
}
