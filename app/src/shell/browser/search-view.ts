// The search box above the note list: the back end's search of the plain
// notes, then the plugins' search providers, 200 ms after the last keystroke.

import { searchVault, type SearchHit } from "../../backend";
import { currentHost, runSearchProviders } from "../../plugins/host";
import { byId } from "../frame";
import { workspaceState } from "../workspace";
import { renderNoteList } from "./list-view";
import { searchAnswered, searchEnded, searchQuery, searchStarted } from "./model";

const SEARCH_DELAY_MS = 200;

let searchTimer = 0;

async function runSearch(query: string): Promise<void> {
  const generation = searchStarted();
  let hits: SearchHit[] = [];
  try {
    const found = await searchVault({ root: workspaceState().vaultRoot, query });
    hits = Array.isArray(found) ? found : [];
  } catch {
    hits = [];
  }
  hits = await runSearchProviders(currentHost(), query, hits);
  if (searchAnswered(generation, hits)) {
    renderNoteList({ resetScroll: true });
  }
}

/** Wires the search box: each input restarts the delay; under two characters the notebook's cards return at once. */
export function wireSearch(): void {
  const box = byId<HTMLInputElement>("noteSearch");
  box.addEventListener("input", () => {
    window.clearTimeout(searchTimer);
    const query = searchQuery(box.value);
    if (query === null) {
      searchEnded();
      renderNoteList({ resetScroll: true });
      return;
    }
    searchTimer = window.setTimeout(() => void runSearch(query), SEARCH_DELAY_MS);
  });
}
